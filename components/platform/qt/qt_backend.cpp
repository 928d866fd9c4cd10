// The Qt backend's table of operations (platform.h) over Qt 6 Widgets.

#include "components/platform/qt/qt_backend.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QLocale>
#include <QMetaObject>
#include <QPainter>
#include <QPalette>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QTimer>
#include <QWindow>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <memory>

#include "components/platform/qt/application_icon.h"
#include "components/platform/qt/memory_room.h"
#include "components/platform/qt/message_box.h"
#include "components/controls/button.h"
#include "components/controls/edit.h"
#include "components/controls/form.h"
#include "components/controls/image.h"
#include "components/controls/label.h"
#include "components/platform/qt/accessible_description.h"
#include "components/platform/qt/client_scroll_area.h"
#include "components/platform/qt/qt_window.h"
#include "components/platform/qt/qt_controls.h"
#include "failures/exception.h"

namespace components::platform {

// Carries out a toolkit-neutral set of operations with Qt widgets, as plain functions collected in
// one constant table that Backend() hands out. Callers hold Timer, Font, Window and Control
// handles; the functions turn UTF-8 text, rectangles and colours into Qt's types and act on the
// object behind the handle. A Window pairs a frame widget with the client widget that holds the
// controls, and is either created here with its frame or attached to widgets that belong to
// someone else. ownApplication is the state that start, loop and end share. The functions after
// the table let Qt code reach the widgets behind the TForm and TControl family.
struct Timer {
    // Held by value, so deleting the Timer destroys the QTimer, which stops it and drops its
    // connection.
    QTimer Ticker;
};

namespace qt {
namespace {

// Shared by measuring (Extent) and painting (CanvasText), so that a measured text takes the same
// room when drawn. Line breaks count as blanks and tabs are expanded.
constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextExpandTabs;

// The length is passed along because a string_view need not end in a null character.
QString ToQString(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

std::string ToUtf8(const QString& text) { return text.toStdString(); }

// With Mnemonics "&Open" is measured and drawn as "Open" with the O underlined; without it the
// ampersand is an ordinary character.
int TextFlags(TextFormat format) { return kTextFlags | (format.Mnemonics ? Qt::TextShowMnemonic : 0); }

Size Extent(const QFont& font, std::string_view text, TextFormat format) {
    const QFontMetrics metrics(font);
    // The height is the font's line height whatever the text, so an empty text measures 0 wide but
    // still one line high.
    return {metrics.size(TextFlags(format), ToQString(text)).width(), metrics.height()};
}

// This cast and the two below it are unchecked: the caller must know the control's kind, as
// ControlSetText does by switching on Kind first.
QtLabel& Label(Control* control) { return static_cast<QtLabel&>(control->Widget()); }
QtEdit& Edit(Control* control) { return static_cast<QtEdit&>(control->Widget()); }
QtButton& Button(Control* control) { return static_cast<QtButton&>(control->Widget()); }
// Lets the queries that take a const Control reach its widget; they only read from it.
QWidget& WidgetOf(const Control* control) { return const_cast<Control*>(control)->Widget(); }

// ------------------------------------------------- application and loop

std::unique_ptr<QtApplication> ownApplication;

void ApplicationStart(int& argc, char** argv, ApplicationSink& sink) {
    // An application object that already exists is used as it is. ownApplication then stays empty,
    // which is how LoopRun and ApplicationEnd know that the object is not theirs.
    if (!QCoreApplication::instance()) ownApplication = std::make_unique<QtApplication>(argc, argv, sink);
}

// Destroys only an application made by ApplicationStart; with none of its own it does nothing.
void ApplicationEnd() { ownApplication.reset(); }

void ApplicationSetIcon(std::span<const unsigned char> ico) {
    // An empty span is passed on as "no icon given" rather than as icon data of length zero.
    QApplication::setWindowIcon(ApplicationIcon(ico.empty() ? std::nullopt : std::optional(ico)));
}

// Qt passes no show command.
ShowCommand ApplicationShowCommand() { return ShowCommand::Default; }

void LoopRun() {
    // The program's own application runs the loop its own way; one created elsewhere gets Qt's
    // plain loop.
    if (ownApplication) ownApplication->RunLoop();
    else QCoreApplication::exec();
}

void LoopQuit() { QCoreApplication::exit(0); }

void LoopPost(std::function<void()> work) {
    // Queued, so the work runs later from the event loop of the application object's thread, never
    // inside this call, even when the caller is on that thread. The application object must exist,
    // as it is the receiver.
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
}

// Ticks repeatedly, from the event loop, until TimerStop. The caller owns the returned Timer, and
// the connection keeps the tick function for as long as the Timer lives.
Timer* TimerStart(int milliseconds, std::function<void()> tick) {
    auto* timer = new Timer;
    QObject::connect(&timer->Ticker, &QTimer::timeout, std::move(tick));
    timer->Ticker.start(milliseconds);
    return timer;
}

void TimerStop(Timer* timer) { delete timer; }

// ----------------------------------------------------------------- screen

int ScreenPixelsPerInch() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Rounded rather than cut off: 119.6 gives 120, where a plain cast would give 119. Without a
    // screen 96 is assumed.
    return screen ? static_cast<int>(std::lround(screen->logicalDotsPerInchY())) : 96;
}

int ScreenBitsPerPixel() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->depth() : 24;
}

Rect ScreenAvailableArea(Point point) {
    // No screen is found for a point that lies outside them all, such as in a gap between monitors
    // of different heights. The primary screen stands in, and without any screen the result is an
    // empty rectangle.
    QScreen* screen = QGuiApplication::screenAt(QPoint(point.X, point.Y));
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? FromQRect(screen->availableGeometry()) : Rect{};
}

// ------------------------------------------------------------------ fonts

Font* FontNew(const FontSpec& wanted) { return new Font{ToQFont(wanted)}; }

void FontFree(Font* font) { delete font; }

int FontLineHeight(const Font* font) { return QFontMetrics(font->Value).height(); }

Size FontTextExtent(const Font* font, std::string_view text, TextFormat format) {
    return Extent(font->Value, text, format);
}

// ---------------------------------------------------------------- windows

Window* WindowNew(WindowSink& sink) {
    auto* frame = new QtWindow(sink);
    // The final true marks the frame as owned, so WindowFree deletes it; AttachWindow passes false
    // there.
    return new Window{*frame, frame->Client(), &sink, true};
}

// Gives nullptr for an attached window whose frame is not a QtWindow. WindowPlace and
// WindowScrollIntoView use this to choose between QtWindow's own methods and plain Qt calls.
QtWindow* OwnWindow(const Window* window) { return dynamic_cast<QtWindow*>(&window->Frame); }

void WindowFree(Window* window) {
    // The frame goes first, while the record that refers to it still exists. An attached frame is
    // left alone, and a null window is accepted.
    if (window && window->OwnsFrame) delete &window->Frame;
    delete window;
}

void WindowSetTitle(Window* window, std::string_view title) { window->Frame.setWindowTitle(ToQString(title)); }

void WindowSetColor(Window* window, Rgb color) {
    // Starts from the current palette and changes one role, so that the text colours set by
    // WindowSetFont survive, and the other way round.
    QPalette p = window->Frame.palette();
    p.setColor(QPalette::Window, QColor::fromRgb(color));
    window->Frame.setPalette(p);
}

void WindowSetFont(Window* window, const Font* font, Rgb textColor) {
    QPalette p = window->Frame.palette();
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(role, QColor::fromRgb(textColor));
    window->Frame.setPalette(p);
    window->Frame.setFont(font->Value);
    // ControlNew sets a font on each control explicitly, and such a font is not replaced by
    // inheritance from the frame. The client's direct child widgets are therefore given the new
    // font one by one, including those that had one of their own from ControlSetFont. The list of
    // children can also hold objects that are not widgets, hence the test.
    for (QObject* child : window->Client.children())
        if (child->isWidgetType()) static_cast<QWidget*>(child)->setFont(font->Value);
}

void WindowPlace(Window* window, Point outerTopLeft, Size outerSize) {
    if (QtWindow* own = OwnWindow(window)) {
        own->Place(QPoint(outerTopLeft.X, outerTopLeft.Y), QSize(outerSize.Width, outerSize.Height));
        return;
    }
    window->Frame.move(outerTopLeft.X, outerTopLeft.Y);
    // The size changes only when both dimensions are positive: 400 by 0 moves the window and
    // leaves its width and height as they were.
    if (outerSize.Width > 0 && outerSize.Height > 0) window->Frame.resize(outerSize.Width, outerSize.Height);
}

Margins WindowFrameMargins(const Window* window) {
    const QWindow* handle = window->Frame.windowHandle();
    // There is no native window handle until the window has been created, by showing it or by
    // WindowRealize; until then the margins are reported as zero.
    if (!handle) return {};
    const QMargins m = handle->frameMargins();
    return {m.left(), m.top(), m.right(), m.bottom()};
}

// Measured on the frame widget without the window manager's border, and not on Client, which
// WindowSetScrollRange may have made larger than what is visible.
Size WindowClientSize(const Window* window) { return {window->Frame.width(), window->Frame.height()}; }

void WindowShow(Window* window, ShowCommand command) {
    switch (command) {
        case ShowCommand::Maximized: window->Frame.showMaximized(); break;
        case ShowCommand::Minimized:
        // Both minimised commands are carried out the same way. Commands not named here, Default
        // among them, show the window normally.
        case ShowCommand::MinNoActive: window->Frame.showMinimized(); break;
        default: window->Frame.show(); break;
    }
}

void WindowHide(Window* window) { window->Frame.hide(); }

void WindowClose(Window* window) { window->Frame.close(); }

bool WindowIsVisible(const Window* window) { return window->Frame.isVisible(); }

bool WindowIsActive(const Window* window) { return window->Frame.isActiveWindow(); }

void WindowSetScrollRange(Window* window, Size range) {
    // Where the client is the frame itself, resizing it would resize the whole window, so the
    // range is ignored.
    if (&window->Client != &window->Frame) window->Client.resize(range.Width, range.Height);
}

void WindowScrollIntoView(Window* window, Rect rect) {
    if (QtWindow* own = OwnWindow(window)) {
        own->ScrollArea().ScrollInView(ToQRect(rect));
        return;
    }
    // A widget inside a QScrollArea has the viewport as its parent, and the viewport has the
    // scroll area as its own. If either step fails, the client is not scrolled by a QScrollArea
    // and nothing is done.
    QWidget* viewport = window->Client.parentWidget();
    auto* area = viewport ? qobject_cast<QScrollArea*>(viewport->parentWidget()) : nullptr;
    // ensureVisible takes a point and margins around it, so the rectangle is given as its centre
    // and half its size. Left 100 with width 40 becomes x 120 with margin 20, which covers 100 to
    // 140.
    if (area) area->ensureVisible(rect.Left + rect.Width / 2, rect.Top + rect.Height / 2, rect.Width / 2, rect.Height / 2);
}

void WindowSetTabOrder(Window*, std::span<Control* const> order) {
    // Qt links two widgets at a time, so the pairs must be made from front to back: A, B, C gives
    // A to B, then B to C. Starting at 1 makes a list of none or one do nothing.
    for (std::size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(&order[i - 1]->Widget(), &order[i]->Widget());
}

// --------------------------------------------------------------- controls

Control* NewControl(QWidget* parent, ControlKind kind, ControlSink& sink) {
    switch (kind) {
        case ControlKind::Label: return new QtLabel(parent, sink);
        case ControlKind::Edit: return new QtEdit(parent, sink);
        case ControlKind::Button: return new QtButton(parent, sink);
        case ControlKind::Image: return new QtImage(parent, sink);
    }
    // Reached for a kind the switch does not name; ControlNew checks for this null before it sets
    // the font.
    return nullptr;
}

// A control of a window takes the window font, set on it so that no
// per-class default font of Qt's applies.
Control* ControlNew(Window* window, ControlKind kind, ControlSink& sink) {
    Control* control = NewControl(window ? &window->Client : nullptr, kind, sink);
    if (control && window) control->Widget().setFont(window->Frame.font());
    return control;
}

// The control is itself a child widget of the window's client, and Qt deletes children with their
// parent. Free it before the client is destroyed, or it would be deleted twice.
void ControlFree(Control* control) { delete control; }

void ControlSetName(Control* control, std::string_view name) { control->Widget().setObjectName(ToQString(name)); }

void ControlSetBounds(Control* control, Rect bounds) { control->Widget().setGeometry(ToQRect(bounds)); }

Rect ControlBounds(const Control* control) { return FromQRect(WidgetOf(control).geometry()); }

void ControlSetMaxSize(Control* control, Size max) {
    // Zero or less means no limit in that direction: 200 by 0 caps the width at 200 and leaves the
    // height free.
    control->Widget().setMaximumSize(max.Width > 0 ? max.Width : QWIDGETSIZE_MAX,
                                     max.Height > 0 ? max.Height : QWIDGETSIZE_MAX);
}

void ControlSetVisible(Control* control, bool visible) { control->Widget().setVisible(visible); }

void ControlSetEnabled(Control* control, bool enabled) { control->Widget().setEnabled(enabled); }

bool ControlIsVisible(const Control* control) {
    const QWidget& widget = WidgetOf(control);
    // Asks whether the control would show once its window does. A plain isVisible() would be false
    // for every control of a window not yet shown, whatever ControlSetVisible had set.
    return widget.isVisibleTo(widget.window());
}

// Also false when a parent widget is disabled, even if the control itself was enabled.
bool ControlIsEnabled(const Control* control) { return WidgetOf(control).isEnabled(); }

void ControlSetFont(Control* control, const Font* font) { control->Widget().setFont(font->Value); }

void ControlSetText(Control* control, std::string_view text) {
    switch (control->Kind) {
        case ControlKind::Label: Label(control).SetText(ToQString(text)); break;
        case ControlKind::Edit: Edit(control).setText(ToQString(text)); break;
        case ControlKind::Button: Button(control).setText(ToQString(text)); break;
        case ControlKind::Image: break;
    }
}

std::string ControlText(const Control* control) {
    Control* c = const_cast<Control*>(control);
    switch (control->Kind) {
        case ControlKind::Label: return ToUtf8(Label(c).text());
        case ControlKind::Edit: return ToUtf8(Edit(c).text());
        case ControlKind::Button: return ToUtf8(Button(c).text());
        case ControlKind::Image: break;
    }
    return {};
}

// Only schedules the painting, which happens from the event loop; several calls before then are
// merged into one.
void ControlRepaint(Control* control) { control->Widget().update(); }

Size ControlTextExtent(const Control* control, std::string_view text, TextFormat format) {
    return Extent(WidgetOf(control).font(), text, format);
}

int ControlLineHeight(const Control* control) { return QFontMetrics(WidgetOf(control).font()).height(); }

// In a window that is not active Qt remembers the request and gives the focus on activation, so
// ControlHasFocus can still be false right after this.
void ControlSetFocus(Control* control, FocusReason reason) { control->Widget().setFocus(ToQt(reason)); }

bool ControlHasFocus(const Control* control) { return WidgetOf(control).hasFocus(); }

void EditSelectAll(Control* edit) { Edit(edit).selectAll(); }

void EditAddMenuEntry(Control* edit, std::string_view text, std::string_view key, std::function<void()> chosen) {
    // The edit's widget is the action's parent and deletes it, so the entry and its function live
    // as long as the edit.
    auto* action = new QAction(ToQString(text), &edit->Widget());
    if (!key.empty()) {
        action->setShortcut(QKeySequence(ToQString(key)));
        // Shown beside the entry; the key itself is the window's.
        action->setShortcutContext(Qt::WidgetShortcut);
    }
    QObject::connect(action, &QAction::triggered, std::move(chosen));
    Edit(edit).AddContextMenuAction(action);
}

void EditSetMenuEntriesEnabled(Control* edit, bool enabled) { Edit(edit).SetContextMenuActionsEnabled(enabled); }

void WindowAddKey(Window* window, Key key, std::function<void()> pressed) {
    int qtKey = 0;
    switch (key) {
        case Key::Tab: qtKey = Qt::Key_Tab; break;
        case Key::Enter: qtKey = Qt::Key_Return; break;
        case Key::Space: qtKey = Qt::Key_Space; break;
        case Key::Left: qtKey = Qt::Key_Left; break;
        case Key::Up: qtKey = Qt::Key_Up; break;
        case Key::Right: qtKey = Qt::Key_Right; break;
        case Key::Down: qtKey = Qt::Key_Down; break;
        case Key::F5: qtKey = Qt::Key_F5; break;
        case Key::F10: qtKey = Qt::Key_F10; break;
        case Key::Menu: qtKey = Qt::Key_Menu; break;
        case Key::Escape: qtKey = Qt::Key_Escape; break;
        // No Qt key corresponds to it, so no shortcut is made and the function is dropped.
        case Key::Other: return;
    }
    // The frame owns the shortcut and no handle is returned, so the key stays bound as long as the
    // frame lives. Bind a key once per window: Qt treats two enabled shortcuts on the same key as
    // ambiguous and does not emit activated for them.
    auto* shortcut = new QShortcut(QKeySequence(qtKey), &window->Frame);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, std::move(pressed));
}

void ControlSetHint(Control* control, std::string_view hint) { control->Widget().setToolTip(ToQString(hint)); }

bool WindowIsBlocked(const Window*) {
    // The window passed in plays no part, since the answer is for the whole application. Popups
    // such as an open menu count as well as modal windows.
    return QApplication::activeModalWidget() != nullptr || QApplication::activePopupWidget() != nullptr;
}

void ButtonSetDefault(Control* button, bool isDefault) { Button(button).setDefault(isDefault); }

void ButtonClick(Control* button) { Button(button).click(); }

void LabelSetTarget(Control* label, Control* target) { Label(label).setBuddy(target ? &target->Widget() : nullptr); }

void LabelSetSelectable(Control* label, bool selectable) { Label(label).SetSelectable(selectable); }

void ControlSetDescription(Control* control, std::string_view description) {
    SetAccessibleDescription(control->Widget(), ToQString(description));
}

// --------------------------------------------------------------- painting

void CanvasFill(Canvas& canvas, Rect rect, Rgb color) { canvas.Painter.fillRect(ToQRect(rect), QColor::fromRgb(color)); }

void CanvasText(Canvas& canvas, Rect rect, std::string_view text, const Font* font, Rgb color, bool,
                TextFormat format) {
    // Saved and restored so that this text's font and pen do not carry over into what is painted
    // next on the canvas.
    canvas.Painter.save();
    canvas.Painter.setFont(font->Value);
    canvas.Painter.setPen(QColor::fromRgb(color));
    canvas.Painter.drawText(ToQRect(rect), TextFlags(format), ToQString(text));
    canvas.Painter.restore();
}

void CanvasPixels(Canvas& canvas, const PixelView& pixels, Rect target, Rect clip) {
    const QImage image = ImageOf(pixels);
    // ImageOf gives a null image for a view without rows or with no width or height; there is
    // nothing to draw then.
    if (image.isNull()) return;
    QPainter& painter = canvas.Painter;
    painter.save();
    // Narrows the clip already in force instead of replacing it: 0 to 100 combined with 50 to 150
    // leaves 50 to 100, so painting cannot leave the area that was set up before.
    painter.setClipRect(ToQRect(clip), Qt::IntersectClip);
    // No SmoothPixmapTransform: the reduction keeps whole source pixels.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(ToQRect(target), image, image.rect());
    painter.restore();
}

// ---------------------------------------------------------------- colours

Rgb SystemColorOf(SystemColor color) {
    QPalette::ColorRole role = QPalette::Base;
    switch (color) {
        case SystemColor::Window: role = QPalette::Base; break;
        case SystemColor::WindowText: role = QPalette::WindowText; break;
        case SystemColor::ButtonFace: role = QPalette::Button; break;
        case SystemColor::ButtonText: role = QPalette::ButtonText; break;
        case SystemColor::Highlight: role = QPalette::Highlight; break;
        case SystemColor::HighlightText: role = QPalette::HighlightedText; break;
        case SystemColor::GrayText: role = QPalette::PlaceholderText; break;
    }
    // QColor's rgb() has 0xFF in its top byte; the mask leaves 0xRRGGBB. White comes as 0xFFFFFFFF
    // and is returned as 0xFFFFFF.
    return QApplication::palette().color(role).rgb() & 0xFFFFFFu;
}

// ------------------------------------------------------------ failure box

// Without the room to lay the box out and paint it Qt may crash on the
// allocation that fails, so the room is asked for first. A grab of the
// mouse would keep the box from its clicks: it is released. Without a
// window of the layer the box belongs to the active window.
void ErrorBoxShow(std::string_view text, std::string_view caption, Window* owner) {
    if (!QApplication::instance()) throw failures::Exception("No application object to show the box");
    if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
    if (!RoomToSpare(kRoomForABox)) throw failures::Exception("Not enough memory to show the box");
    // Returns only after the box has been closed. The active window may be null too, which
    // ShowErrorBox accepts as a box without an owner.
    ShowErrorBox(ToQString(text), ToQString(caption), owner ? &owner->Frame : QApplication::activeWindow());
}

// ------------------------------------------------------ regional settings

// The separator of the environment's locale by Qt's locale data: GNOME's
// Formats setting, which decides on Debian, is followed by app/qt/.
std::optional<std::string> RegionDecimalSeparator() {
    // The order is the precedence of the environment's locale variables, and the first one that is
    // set and not empty decides alone. On each path a separator is returned, "." if none of them
    // is set.
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* value = std::getenv(variable);
        if (!value || !*value) continue;
        // Cuts off the encoding and modifier, as Qt needs only language and country: "de_DE.UTF-8"
        // becomes "de_DE", whose separator is a comma, and "C.UTF-8" becomes "C", caught on the
        // next line. Without "." or "@" the whole name is kept.
        const std::string_view name = std::string_view(value).substr(0, std::string_view(value).find_first_of(".@"));
        if (name.empty() || name == "C" || name == "POSIX") return ".";
        return QLocale(ToQString(name)).decimalPoint().toStdString();
    }
    return ".";
}

// Qt tells of no change of the regional settings: app/qt/ follows GNOME's.
void RegionWatch(std::function<void()>) {}

// ------------------------------------------------- the application's own

// -------------------------------------------------------- windows, further

void WindowSetName(Window* window, std::string_view name) { window->Frame.setObjectName(ToQString(name)); }

// Asking for the id makes Qt create the native window without showing it; the id itself is not
// needed. From then on WindowFrameMargins has a handle to ask.
void WindowRealize(Window* window) { window->Frame.winId(); }

// The window's focus widget, which Qt gives the focus back to when the
// window is activated again.
Control* WindowFocusedControl(const Window* window) {
    QWidget* focus = window->Frame.focusWidget();
    // The focus may be on a widget that is not one of the layer's controls; the cast then yields
    // nullptr, the same answer as for no focus widget.
    return focus ? dynamic_cast<Control*>(focus) : nullptr;
}

std::string ApplicationName() { return QCoreApplication::instance() ? ToUtf8(QCoreApplication::applicationName()) : ""; }

bool ToolkitApplicationExists() { return QCoreApplication::instance() != nullptr; }

// Designated initialisers must follow the order in which Operations declares its members, so a new
// operation goes in at its matching place. One left out still compiles and gets its default value,
// so a missing entry is easy to overlook.
constexpr Operations kOperations{
    .ApplicationStart = ApplicationStart,
    .ApplicationEnd = ApplicationEnd,
    .ApplicationSetIcon = ApplicationSetIcon,
    .ApplicationShowCommand = ApplicationShowCommand,
    .LoopRun = LoopRun,
    .LoopQuit = LoopQuit,
    .LoopPost = LoopPost,
    .TimerStart = TimerStart,
    .TimerStop = TimerStop,
    .ScreenPixelsPerInch = ScreenPixelsPerInch,
    .ScreenBitsPerPixel = ScreenBitsPerPixel,
    .ScreenAvailableArea = ScreenAvailableArea,
    .FontNew = FontNew,
    .FontFree = FontFree,
    .FontLineHeight = FontLineHeight,
    .FontTextExtent = FontTextExtent,
    .WindowNew = WindowNew,
    .WindowFree = WindowFree,
    .WindowSetTitle = WindowSetTitle,
    .WindowSetColor = WindowSetColor,
    .WindowSetFont = WindowSetFont,
    .WindowPlace = WindowPlace,
    .WindowFrameMargins = WindowFrameMargins,
    .WindowClientSize = WindowClientSize,
    .WindowShow = WindowShow,
    .WindowHide = WindowHide,
    .WindowClose = WindowClose,
    .WindowIsVisible = WindowIsVisible,
    .WindowIsActive = WindowIsActive,
    .WindowSetScrollRange = WindowSetScrollRange,
    .WindowScrollIntoView = WindowScrollIntoView,
    .WindowSetTabOrder = WindowSetTabOrder,
    .ControlNew = ControlNew,
    .ControlFree = ControlFree,
    .ControlSetBounds = ControlSetBounds,
    .ControlBounds = ControlBounds,
    .ControlSetMaxSize = ControlSetMaxSize,
    .ControlSetVisible = ControlSetVisible,
    .ControlSetEnabled = ControlSetEnabled,
    .ControlIsVisible = ControlIsVisible,
    .ControlIsEnabled = ControlIsEnabled,
    .ControlSetFont = ControlSetFont,
    .ControlSetText = ControlSetText,
    .ControlText = ControlText,
    .ControlRepaint = ControlRepaint,
    .ControlSetFocus = ControlSetFocus,
    .ControlHasFocus = ControlHasFocus,
    .EditSelectAll = EditSelectAll,
    .EditAddMenuEntry = EditAddMenuEntry,
    .ButtonSetDefault = ButtonSetDefault,
    .LabelSetTarget = LabelSetTarget,
    .LabelSetSelectable = LabelSetSelectable,
    .ControlSetDescription = ControlSetDescription,
    .CanvasFill = CanvasFill,
    .CanvasText = CanvasText,
    .CanvasPixels = CanvasPixels,
    .SystemColorOf = SystemColorOf,
    .ErrorBoxShow = ErrorBoxShow,
    .RegionDecimalSeparator = RegionDecimalSeparator,
    .RegionWatch = RegionWatch,
    .ControlSetName = ControlSetName,
    .ControlTextExtent = ControlTextExtent,
    .ControlLineHeight = ControlLineHeight,
    .ButtonClick = ButtonClick,
    .WindowAddKey = WindowAddKey,
    .EditSetMenuEntriesEnabled = EditSetMenuEntriesEnabled,
    .ControlSetHint = ControlSetHint,
    .WindowIsBlocked = WindowIsBlocked,
    .ApplicationName = ApplicationName,
    .ToolkitApplicationExists = ToolkitApplicationExists,
    .WindowSetName = WindowSetName,
    .WindowRealize = WindowRealize,
    .WindowFocusedControl = WindowFocusedControl,
};

}  // namespace

QRect ToQRect(const Rect& r) { return {r.Left, r.Top, r.Width, r.Height}; }

// Uses width() and height() because QRect's right() and bottom() name the last pixel inside: for x
// 10 and width 5, right() is 14, not 15.
Rect FromQRect(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }

QImage ImageOf(const PixelView& pixels) {
    if (!pixels.Rows || pixels.Width <= 0 || pixels.Height <= 0) return {};
    const bool indexed = pixels.PixelFormat == PixelView::Format::Indexed8;
    // The image may read the caller's rows in place, so they must stay valid while it is in use.
    // The row length is given explicitly because rows can be padded, for example 3 pixels of 3
    // bytes stored in 12 bytes instead of 9.
    QImage image(pixels.Rows, pixels.Width, pixels.Height, static_cast<qsizetype>(pixels.BytesPerRow),
                 indexed ? QImage::Format_Indexed8 : QImage::Format_BGR888);
    // Indexed pixels are only positions in this table, so without it they would have no colours.
    // The 24-bit format holds its colours itself, in the byte order blue, green, red.
    if (indexed) image.setColorTable(QList<QRgb>(pixels.Palette.begin(), pixels.Palette.end()));
    return image;
}

QFont ToQFont(const FontSpec& wanted) {
    // Asked for by its installed substitute ("MS Sans Serif" is shown with
    // DejaVu Sans), which spares the font database a fallback search for a
    // face that is not installed.
    QFont font(QFont::substitute(ToQString(wanted.Name)));
    font.setBold(wanted.Bold);
    font.setItalic(wanted.Italic);
    font.setUnderline(wanted.Underline);
    font.setStrikeOut(wanted.StrikeOut);
    // Qt takes only sizes above zero, so a height of 0 or less becomes 1.
    font.setPixelSize(std::max(1, wanted.PixelHeight));
    // PixelHeight is the upper limit here, as the loop only shrinks the font. Asked for 16 pixels
    // in a cell of 16, a face whose line is 19 high at 16, 18 at 15, 17 at 14 and 16 at 13 ends at
    // 13. At 1 pixel the loop stops even if the line still does not fit.
    if (wanted.CellHeight > 0) {
        // A cell height includes the internal leading: the largest
        // character size whose line fits it.
        while (font.pixelSize() > 1 && QFontMetrics(font).height() > wanted.CellHeight)
            font.setPixelSize(font.pixelSize() - 1);
    }
    return font;
}

// These overloads choose the widget type from the component's static type. They dereference the
// handle unchecked, so the component must already have one.
QWidget& Widget(const TControl& control) { return control.Handle()->Widget(); }
QtLabel& Widget(const TLabel& label) { return Label(label.Handle()); }
QtEdit& Widget(const TEdit& edit) { return Edit(edit.Handle()); }
QtButton& Widget(const TButton& button) { return Button(button.Handle()); }
QtImage& Widget(const TImage& image) { return static_cast<QtImage&>(image.Handle()->Widget()); }

QWidget& Widget(const TForm& form) { return form.Handle()->Frame; }
QWidget& Client(const TForm& form) { return form.Handle()->Client; }
// Valid only for a form whose frame is a QtWindow; for another attached frame OwnWindow gives
// nullptr and there is no scroll area to return.
ClientScrollArea& ScrollArea(const TForm& form) { return OwnWindow(form.Handle())->ScrollArea(); }

void AddContextMenuAction(const TEdit& edit, QAction* action) { Edit(edit.Handle()).AddContextMenuAction(action); }

QMenu* CreateContextMenu(const TEdit& edit) { return Edit(edit.Handle()).CreateContextMenu(); }

// Wraps widgets that exist already, without a sink and without taking ownership; the caller must
// keep them alive while the record is used.
Window* AttachWindow(QWidget& frame, QWidget& client) { return new Window{frame, client, nullptr, false}; }

// Removes the record alone; the frame and client widgets live on.
void DetachWindow(Window* window) { delete window; }

}  // namespace qt

// The table is a constant, so the reference stays valid for the whole run.
const Operations& Backend() { return qt::kOperations; }

}  // namespace components::platform
