#include "components/application/message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>
#include <vector>

namespace components {
namespace {

// Disables the program's other windows for as long as it lives, then
// enables them and gives the activation and the focus back.
class OtherWindowsDisabled {
public:
    explicit OtherWindowsDisabled(const QWidget* box)
        : active_(QApplication::activeWindow()), focus_(QApplication::focusWidget()) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != box && w->isVisible() && w->isEnabled()) {
                w->setEnabled(false);
                disabled_.emplace_back(w);
            }
    }
    ~OtherWindowsDisabled() {
        for (const QPointer<QWidget>& w : disabled_)
            if (w) w->setEnabled(true);
        if (active_) active_->activateWindow();
        if (focus_) focus_->setFocus(Qt::ActiveWindowFocusReason);
    }
    OtherWindowsDisabled(const OtherWindowsDisabled&) = delete;
    OtherWindowsDisabled& operator=(const OtherWindowsDisabled&) = delete;

private:
    QPointer<QWidget> active_;
    QPointer<QWidget> focus_;
    std::vector<QPointer<QWidget>> disabled_;
};

}  // namespace

void ShowErrorBox(const QString& text, const QString& caption) {
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok);
    box.setObjectName(QStringLiteral("ErrorBox"));
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    OtherWindowsDisabled disabled(&box);
    box.exec();
}

}  // namespace components
