#include "components/platform/qt/message_box.h"

#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QTextDocument>
#include <QTextOption>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <vector>

#include "components/platform/qt/message_text_area.h"
#include "components/platform/qt/screen_placement.h"

namespace components {
namespace {

// Room left for the window manager's frame around the box while the frame
// is not known: a border at the sides and below, a title bar above.
constexpr QMargins kFrameAllowance(8, 40, 8, 8);
constexpr int kFrameWidth = kFrameAllowance.left() + kFrameAllowance.right();
constexpr int kFrameHeight = kFrameAllowance.top() + kFrameAllowance.bottom();
// The text area's size when the screen has room for it.
constexpr int kTextAreaWidth = 560;
constexpr int kTextAreaHeight = 360;
// Height of everything in the box but its message: margins, the button row.
constexpr int kChromeHeight = 96;
constexpr int kChromeWidth = 120;
// The narrowest text area, on the smallest screens.
constexpr int kSmallestTextArea = 40;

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

// The widest a message box makes itself on a screen this wide: the whole
// width of a screen up to 1024 pixels wide, else 480 pixels less, at most
// 1000.
int WidestMessage(int screenWidth) {
    return screenWidth <= 1024 ? screenWidth : std::max(kChromeWidth, std::min(screenWidth - 480, 1000));
}

// QMessageBox has no accessor for the label that shows its text, nor a
// way to have the text shown in a widget of one's own while keeping its
// layout, sizing and accessibility; the label is found by the object name
// that Qt gives it (a test fails should a new Qt rename it). Without it the
// box still shows every message: the text area then goes below the box's
// other contents and the emptied label stays in its place.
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

// Whether `text` is too long for any box in `available`: no character is
// narrower than a pixel and no line lower than the font's, so a text longer
// than this cannot fit and is never laid out in the box's label.
bool TooLongToMeasure(const QString& text, const QFont& font, const QRect& available) {
    const int height = available.height() - kFrameHeight - kChromeHeight;
    const int width = std::min(WidestMessage(available.width()), available.width() - kFrameWidth - kChromeWidth);
    if (height <= 0 || width <= 0) return true;
    const QFontMetrics metrics(font);
    const qsizetype most = qsizetype(width) * (height / std::max(1, metrics.lineSpacing()));
    return text.size() > most;
}

QMargins Larger(const QMargins& a, const QMargins& b) {
    return QMargins(std::max(a.left(), b.left()), std::max(a.top(), b.top()), std::max(a.right(), b.right()),
                    std::max(a.bottom(), b.bottom()));
}

// The screen the box opens on: its owner's; without one, the screen Qt
// centres a box without an owner on, that of the mouse pointer when the
// desktop spans several screens, else the primary screen.
QScreen* BoxScreen(const QWidget* owner) {
    if (owner) return owner->screen();
    QScreen* primary = QGuiApplication::primaryScreen();
    if (primary && primary->virtualSiblings().size() > 1)
        if (QScreen* pointers = QGuiApplication::screenAt(QCursor::pos())) return pointers;
    return primary;
}

}  // namespace

ErrorBox::ErrorBox(const QString& text, const QString& caption, const QRect& available)
    : QMessageBox(QMessageBox::Critical, caption, QString(), QMessageBox::Ok), message_(text), available_(available) {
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
    if (TooLongToMeasure(text, font(), available)) {
        PutMessageInTextArea();
        return;
    }
    setText(text);
    if (QLabel* label = MessageLabel(*this)) LayOutLeftToRight(*label);
}

// The box lays itself out for its message and takes its size and place
// when it is shown, before the window system shows it: only then is it
// known whether the message fits.
void ErrorBox::showEvent(QShowEvent* event) {
    QMessageBox::showEvent(event);
    if (event->spontaneous()) return;
    const QMargins frame = FrameAllowance();
    if (!area_ && !FitsWith(frame)) {
        PutMessageInTextArea();
        // Placed again for its new size, as the box places itself.
        adjustPosition(parentWidget());
    }
    if (area_) ShrinkTextAreaToFit(frame);
    KeepInside(frame);
}

QMargins ErrorBox::FrameAllowance() const {
    QMargins frame = kFrameAllowance;
    if (const QWindow* window = windowHandle()) {
        frame = Larger(frame, window->frameMargins());
        // The main window's frame, once drawn, tells what the window
        // manager draws around the program's windows.
        if (const QWindow* owner = window->transientParent()) frame = Larger(frame, owner->frameMargins());
    }
    return frame;
}

bool ErrorBox::FitsWith(const QMargins& frame) const {
    if (width() + frame.left() + frame.right() > available_.width() ||
        height() + frame.top() + frame.bottom() > available_.height())
        return false;
    // The label as laid out in the box must show all of its text: no line
    // wider than the label (a word too long to wrap), no more lines than its
    // height holds.
    const QLabel* label = MessageLabel(*this);
    return !label || (label->minimumSizeHint().width() <= label->width() &&
                      label->heightForWidth(label->width()) <= label->height());
}

void ErrorBox::PutMessageInTextArea() {
    // The message goes into a text area in the label's place, sized to the
    // screen; the box around it takes the area's size.
    area_ = new MessageTextArea(message_, this);
    QLabel* label = MessageLabel(*this);
    auto* grid = qobject_cast<QGridLayout*>(layout());
    int row = 0, column = 0, rowSpan = 1, columnSpan = 1;
    if (grid && label && grid->indexOf(label) >= 0) {
        grid->getItemPosition(grid->indexOf(label), &row, &column, &rowSpan, &columnSpan);
        label->hide();
        grid->addWidget(area_, row, column, rowSpan, columnSpan);
    } else if (layout()) {
        layout()->addWidget(area_);
    }
    const int width = std::min({kTextAreaWidth, available_.width() - kFrameWidth - kChromeWidth,
                                WidestMessage(available_.width()) - kChromeWidth});
    const int height = std::min(kTextAreaHeight, available_.height() - kFrameHeight - kChromeHeight);
    area_->setFixedSize(std::max(width, kSmallestTextArea),
                        std::max(height, 2 * area_->fontMetrics().lineSpacing()));
    // A screen reader reads an alert's labels, else its description: with
    // no label holding the message, the description does.
    setAccessibleDescription(message_);
    // Added to a box already shown, the area shows now, before the box is
    // laid out around it.
    if (isVisible()) area_->show();
    // The label no longer shows the message; setting the box's text lays
    // the box out again (when shown) around the text area.
    setText(QString());
}

void ErrorBox::ShrinkTextAreaToFit(const QMargins& frame) {
    const int wider = width() + frame.left() + frame.right() - available_.width();
    const int higher = height() + frame.top() + frame.bottom() - available_.height();
    if (wider <= 0 && higher <= 0) return;
    const int width = std::max(kSmallestTextArea, area_->width() - std::max(0, wider));
    const int height = std::max(2 * area_->fontMetrics().lineSpacing(), area_->height() - std::max(0, higher));
    area_->setFixedSize(width, height);
    setText(QString());
}

void ErrorBox::KeepInside(const QMargins& frame) {
    // The client area is where geometry() says, also before the window
    // manager has framed the box (a move then places the client area); the
    // frame lies around it, within the allowance.
    const QRect outer = geometry().marginsAdded(frame);
    const QRect placed = PlacedInside(outer, available_);
    if (placed.topLeft() != outer.topLeft()) move(pos() + (placed.topLeft() - outer.topLeft()));
}

void ShowErrorBox(const QString& text, const QString& caption, QWidget* owner) {
    QScreen* screen = BoxScreen(owner);
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 640, 480);
    ErrorBox box(text, caption, available);
    box.winId();
    // On that screen from the start: the message box lets its text run as
    // wide as the screen it is on allows, and measures it when shown,
    // before it is centred there.
    if (screen && box.windowHandle()) box.windowHandle()->setScreen(screen);
    // Transient for the owner itself, not for Qt's hidden group leader, so
    // that the window manager keeps the box above it and places it over it.
    if (owner && owner->windowHandle() && box.windowHandle())
        box.windowHandle()->setTransientParent(owner->windowHandle());
    OtherWindowsDisabled disabled(&box);
    box.exec();
}

}  // namespace components
