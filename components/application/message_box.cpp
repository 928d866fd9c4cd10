#include "components/application/message_box.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QTextDocument>
#include <QTextOption>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <climits>
#include <vector>

#include "components/application/application.h"
#include "components/application/message_text_area.h"

namespace components {
namespace {

// Room left for the window manager's frame around the box.
constexpr int kFrameWidth = 16;
constexpr int kFrameHeight = 48;
// The text area's size when the screen has room for it.
constexpr int kTextAreaWidth = 560;
constexpr int kTextAreaHeight = 360;
// Height of everything in the box but its message: margins, the button row.
constexpr int kChromeHeight = 96;
constexpr int kChromeWidth = 120;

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

// The widest a message box lets its message be on a screen this wide.
int WidestMessage(int screenWidth) { return std::max(kChromeWidth, std::min(screenWidth - 480, 1000)); }

QLabel* MessageLabel(const QMessageBox& box) { return box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label")); }

// The label lays out its text in a document of its own when its text can
// be selected; that document, like the label, runs left to right.
void LayOutLeftToRight(QLabel& label) {
    label.setLayoutDirection(Qt::LeftToRight);
    for (QTextDocument* doc : label.findChildren<QTextDocument*>()) {
        QTextOption option = doc->defaultTextOption();
        option.setTextDirection(Qt::LeftToRight);
        doc->setDefaultTextOption(option);
    }
}

// The window the box belongs to: the main window while it is shown, else
// the active window.
QWidget* OwnerWindow() {
    if (TApplication* app = TApplication::Instance())
        if (QWidget* main = app->MainForm(); main && main->isVisible()) return main;
    return QApplication::activeWindow();
}

}  // namespace

bool ErrorBox::Fits(const QString& text, const QFont& font, const QRect& available) {
    const int height = available.height() - kFrameHeight - kChromeHeight;
    const int width = std::min(WidestMessage(available.width()), available.width() - kFrameWidth - kChromeWidth);
    if (height <= 0 || width <= 0) return false;
    const QFontMetrics metrics(font);
    // No character is narrower than a pixel, no line lower than the font's:
    // a text longer than this cannot fit and is not measured.
    const qsizetype most = qsizetype(width) * (height / std::max(1, metrics.lineSpacing()));
    if (text.size() > most) return false;
    const QRect extent = metrics.boundingRect(QRect(0, 0, width, INT_MAX), Qt::TextWordWrap, text);
    return extent.width() <= width && extent.height() <= height;
}

ErrorBox::ErrorBox(const QString& text, const QString& caption, const QRect& available)
    : QMessageBox(QMessageBox::Critical, caption, QString(), QMessageBox::Ok), message_(text) {
    setObjectName(QStringLiteral("ErrorBox"));
    // Before the flags: setting the modality gives a message box its
    // standard flags back.
    setWindowModality(Qt::ApplicationModal);
    // Moved and closed, never minimised or maximised on its own. (Some
    // window managers, openbox for one, offer every dialog the minimise
    // action whatever its hints say; being transient for the main window,
    // the box then goes down and comes back with it.)
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setTextFormat(Qt::PlainText);
    setLayoutDirection(Qt::LeftToRight);
    QLabel* label = MessageLabel(*this);
    if (Fits(text, font(), available)) {
        setText(text);
        if (label) LayOutLeftToRight(*label);
        return;
    }
    // The message goes into a text area in the label's place, sized to the
    // screen; the box around it takes the area's size.
    area_ = new MessageTextArea(text, this);
    auto* grid = qobject_cast<QGridLayout*>(layout());
    int row = 0, column = 0, rowSpan = 1, columnSpan = 1;
    if (grid && label) {
        const int index = grid->indexOf(label);
        if (index >= 0) grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
        label->hide();
        grid->addWidget(area_, row, column, rowSpan, columnSpan);
    } else if (layout()) {
        layout()->addWidget(area_);
    }
    const int width = std::min({kTextAreaWidth, available.width() - kFrameWidth - kChromeWidth,
                                WidestMessage(available.width()) - kChromeWidth});
    const int height = std::min(kTextAreaHeight, available.height() - kFrameHeight - kChromeHeight);
    area_->setMinimumSize(std::max(width, 40), std::max(height, 2 * area_->fontMetrics().lineSpacing()));
    area_->setMaximumSize(area_->minimumSize());
    // A screen reader reads an alert's labels, else its description: with
    // no label holding the message, the description does.
    setAccessibleDescription(text);
}

void ShowErrorBox(const QString& text, const QString& caption) {
    QWidget* owner = OwnerWindow();
    QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 640, 480);
    ErrorBox box(text, caption, available);
    // Transient for the owner itself, not for Qt's hidden group leader, so
    // that the window manager keeps the box above it and places it over it.
    box.winId();
    if (owner && owner->windowHandle() && box.windowHandle())
        box.windowHandle()->setTransientParent(owner->windowHandle());
    OtherWindowsDisabled disabled(&box);
    box.exec();
}

}  // namespace components
