// The information box: one message, modal, over the lower part of the main window.
#pragma once

#include <QDialog>

#include "qtui/ModalHook.h"

class QPlainTextEdit;
class QPushButton;

namespace ardel {

class TfrmMessage : public QDialog {
    Q_OBJECT
public:
    explicit TfrmMessage(QWidget* parent = nullptr);

    // x, y, w, h: the main window's left, top, width and height. Returns when "OK" closes the box.
    void showMsg(const QString& sMsg, int x, int y, int w, int h);

    void setModalHook(ModalHook hook) { FHook = std::move(hook); }
    QString text() const;

    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* Button1 = nullptr;

private:
    void place();

    QRect FOwner;  // the main window's outer rectangle given to showMsg
    ModalHook FHook;
};

}  // namespace ardel
