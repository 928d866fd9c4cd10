#pragma once
// The program's modal message box: stop icon, one OK button, modal for the
// whole program. While it is open every other visible and enabled window
// of the program is disabled; afterwards they are enabled again and the
// window that was active is active again, with the focus where it was.
//
// The box never reaches beyond the screen's available area. A message that
// fits is shown as a message box shows it; one that does not is shown
// whole in a scrollable, selectable text area above the OK button. The
// message is laid out left to right whatever its first letters. The box
// can be moved and closed (closing is OK), not minimised or maximised, and
// stays above the program's main window, for which it is transient.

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
    // The text area that holds a message too large for the box, or nullptr.
    MessageTextArea* TextArea() const { return area_; }

    // Whether a message box showing `text` as a label, in `font`, fits
    // into `available` with its frame.
    static bool Fits(const QString& text, const QFont& font, const QRect& available);

private:
    QString message_;
    MessageTextArea* area_ = nullptr;
};

// Shows the box modally over the program's main window (or its active
// window), on that window's screen.
void ShowErrorBox(const QString& text, const QString& caption);

}  // namespace components
