#pragma once
// The program's modal message box: stop icon, one OK button, modal for the
// whole program. While it is open every other visible and enabled window
// of the program is disabled; afterwards they are enabled again and the
// window that was active is active again, with the focus where it was.
//
// The box never reaches beyond the screen's available area. A message that
// fits is shown as a message box shows it; one that does not is shown
// whole in a scrollable, selectable text area above the OK button. Whether
// it fits is decided by the box's own layout of it, measured when the box
// is shown, against the available area with room for the window manager's
// frame: tabs, line and paragraph separators and carriage returns take the
// room the box gives them. The message is laid out left to right whatever
// its first letters. The box can be moved and closed (closing is OK), not
// minimised or maximised, and stays above the program's main window, for
// which it is transient.

#include <QMargins>
#include <QMessageBox>
#include <QRect>
#include <QString>

namespace components {

class MessageTextArea;

class ErrorBox : public QMessageBox {
    Q_OBJECT
public:
    // A box for `available`, the usable area of the screen it opens on.
    ErrorBox(const QString& text, const QString& caption, const QRect& available);

    const QString& Message() const { return message_; }
    // The text area that holds a message too large for the box, or nullptr:
    // there from the start for a message too long to be measured, else
    // from the moment the box is shown and finds that its message does
    // not fit.
    MessageTextArea* TextArea() const { return area_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The room left around the box for the window manager's frame.
    QMargins FrameAllowance() const;
    bool FitsWith(const QMargins& frame) const;
    void PutMessageInTextArea();
    // Makes the text area smaller until the box fits, as far as it can.
    void ShrinkTextAreaToFit(const QMargins& frame);
    // Moves the box the least that brings it, with its frame, inside the
    // available area.
    void KeepInside(const QMargins& frame);

    QString message_;
    QRect available_;
    MessageTextArea* area_ = nullptr;
};

// Shows the box modally over the program's main window (or its active
// window), on that window's screen; without either, on the screen of the
// mouse pointer, where Qt centres a box that has no window.
// Shows the box for `text` over `owner`, the window it belongs to (none
// when nullptr), and waits until it is closed.
void ShowErrorBox(const QString& text, const QString& caption, QWidget* owner);

}  // namespace components
