// The firmware overview: one row per image the program can install.
#pragma once

#include <QDialog>

#include "qtui/ModalHook.h"

class QTreeWidget;
class QPushButton;

namespace ardel {

class ImageStore;

class TfrmInfo : public QDialog {
    Q_OBJECT
public:
    // store: null means imageStore().
    explicit TfrmInfo(ImageStore* store = nullptr, QWidget* parent = nullptr);

    // Shows the rows modally at ALeft, ATop with height AHeight; the width follows the columns.
    int Execute(int ALeft, int ATop, int AHeight);

    void setModalHook(ModalHook hook) { FHook = std::move(hook); }

    QTreeWidget* ListView1 = nullptr;
    QPushButton* Button1 = nullptr;

private:
    void place();

    ImageStore& FStore;
    QPoint FTopLeft;       // as given to Execute
    int FOuterHeight = 0;  // as given to Execute
    int FWidth = 0;        // client width, from the columns
    ModalHook FHook;
};

}  // namespace ardel
