// The log window: time-stamped lines of every run, docked under the main window.
#pragma once

#include <QStringList>
#include <QWidget>

class QCloseEvent;
class QPlainTextEdit;

namespace ardel {

class TfrmProtocol : public QWidget {
    Q_OBJECT
public:
    explicit TfrmProtocol(QWidget* mainWindow);

    // Places the window directly under mainWindow, as wide as it, and clears it.
    void FormCreate(const QWidget* mainWindow);
    // Directly under mainWindow, as wide as it (outer rectangles); again after each first expose.
    void dockUnder(const QWidget* mainWindow);
    // Moves the window under mainWindow unless it is there already (the main window moved).
    void followUnder(const QWidget& mainWindow);
    void Clear();
    // Appends "hh-nn-ss -> sLine" with the current local time.
    void Add(const QString& sLine);

    QStringList lines() const;

    QPlainTextEdit* Memo1 = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    const QWidget* FMainWindow = nullptr;
};

}  // namespace ardel
