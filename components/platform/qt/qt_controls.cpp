/*
 * Connects Qt's widgets to the layer's sinks in both directions. Clicks, focus, font changes and
 * image paints go out through Sink; where a Qt base handler takes part in a focus or font change
 * it runs first, so the sink finds the widget already updated. A button's key press goes the other
 * way round: the sink is offered it first, and Qt gets only what the sink declines. Label text set
 * through Qt's own setter also goes to the sink, and SetText is what puts it into the widget.
 */
#include "components/platform/qt/qt_controls.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <limits>

namespace components::platform::qt {
namespace {

// With these flags "&Name" is drawn as Name with its N underlined and "&&" as one ampersand; a
// line break counts as a space, so the text stays on one line.
constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextExpandTabs |
                           Qt::TextShowMnemonic;

// Keys without a counterpart become Key::Other, which a button still offers to its sink and then
// leaves to QPushButton.
Key KeyOf(int key) {
    switch (key) {
        case Qt::Key_Tab: return Key::Tab;
        case Qt::Key_Return:
        case Qt::Key_Enter: return Key::Enter;
        case Qt::Key_Space: return Key::Space;
        case Qt::Key_Left: return Key::Left;
        case Qt::Key_Up: return Key::Up;
        case Qt::Key_Right: return Key::Right;
        case Qt::Key_Down: return Key::Down;
        case Qt::Key_F5: return Key::F5;
        case Qt::Key_F10: return Key::F10;
        case Qt::Key_Menu: return Key::Menu;
        case Qt::Key_Escape: return Key::Escape;
        default: return Key::Other;
    }
}

// Filled by position, so the order Shift, Control, Alt has to stay that of the fields in
// Modifiers; swapped booleans would still compile.
Modifiers ModifiersOf(Qt::KeyboardModifiers held) {
    return {held.testFlag(Qt::ShiftModifier), held.testFlag(Qt::ControlModifier), held.testFlag(Qt::AltModifier)};
}

// Assistive technology sees an image control as an image.
QAccessibleInterface* AccessibleImage(const QString& className, QObject* object) {
    // Qt asks an installed factory about objects of other classes too; null leaves those to Qt's
    // own handling. The isWidgetType test is what permits the cast below.
    if (className != QLatin1String(QtImage::staticMetaObject.className()) || !object->isWidgetType()) return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Graphic);
}

}  // namespace

// Reasons without a case, such as a popup closing, count as Activation. The mapping is therefore
// not reversible: PopupFocusReason becomes Activation, which ToQt turns into
// ActiveWindowFocusReason.
FocusReason FromQt(Qt::FocusReason reason) {
    switch (reason) {
        case Qt::TabFocusReason: return FocusReason::Tab;
        case Qt::BacktabFocusReason: return FocusReason::Backtab;
        case Qt::ShortcutFocusReason: return FocusReason::Shortcut;
        case Qt::OtherFocusReason: return FocusReason::Program;
        case Qt::MouseFocusReason: return FocusReason::Mouse;
        default: return FocusReason::Activation;
    }
}

Qt::FocusReason ToQt(FocusReason reason) {
    switch (reason) {
        case FocusReason::Tab: return Qt::TabFocusReason;
        case FocusReason::Backtab: return Qt::BacktabFocusReason;
        case FocusReason::Shortcut: return Qt::ShortcutFocusReason;
        case FocusReason::Program: return Qt::OtherFocusReason;
        case FocusReason::Mouse: return Qt::MouseFocusReason;
        case FocusReason::Activation: return Qt::ActiveWindowFocusReason;
    }
    // Reached only by a value outside the cases; with no default in the switch, a compiler can
    // warn when a new reason is not handled.
    return Qt::OtherFocusReason;
}

// ------------------------------------------------------------------ label

QtLabel::QtLabel(QWidget* parent, ControlSink& sink) : QLabel(parent), Control(ControlKind::Label, sink) {
    setFocusPolicy(Qt::NoFocus);
    // Otherwise QLabel would guess the format and could take text that looks like markup for rich
    // text.
    setTextFormat(Qt::PlainText);
}

// The base class is named on purpose: this class's own setText reports to the sink, whose caption
// setter comes back here, so calling it would go round in a circle.
void QtLabel::SetText(const QString& text) {
    QLabel::setText(text);
    LayOutSelectableText();
}

void QtLabel::SetSelectable(bool selectable) {
    setTextInteractionFlags(selectable ? Qt::TextSelectableByMouse : Qt::NoTextInteraction);
    // QLabel gives a selectable label the click focus; this one takes none.
    setFocusPolicy(Qt::NoFocus);
    LayOutSelectableText();
}

// A selectable label's text control lays its text out at the first paint
// and then asks for a second one; laid out now, one paint does.
void QtLabel::LayOutSelectableText() {
    if (Selectable()) (void)QLabel::sizeHint();
}

void QtLabel::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    if (Selectable()) {
        // The selection is drawn by QLabel's own text control.
        painter.end();
        // QLabel opens its own painter on this widget, and a widget takes one active painter at a
        // time, hence the end() before this call.
        QLabel::paintEvent(event);
        return;
    }
    // An enabled label keeps the active colour even while its window is inactive.
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(rect(), kTextFlags, text());
}

void QtLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) Sink.FontChanged();
}

// A selectable label's menu: Copy (while something is selected) and Select
// All, in the words (and the translation) of Qt's own text controls.
void QtLabel::contextMenuEvent(QContextMenuEvent* event) {
    if (!Selectable()) {
        QLabel::contextMenuEvent(event);
        return;
    }
    auto* menu = new QMenu(this);
    // popup() returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* copy = menu->addAction(QCoreApplication::translate("QWidgetTextControl", "&Copy"));
    copy->setEnabled(hasSelectedText());
    connect(copy, &QAction::triggered, this, [this] { QGuiApplication::clipboard()->setText(selectedText()); });
    menu->addSeparator();
    QAction* all = menu->addAction(QCoreApplication::translate("QWidgetTextControl", "Select All"));
    connect(all, &QAction::triggered, this, [this] {
        setSelection(0, int(text().size()));
        QClipboard* clipboard = QGuiApplication::clipboard();
        // Platforms with a separate mouse selection, such as X11, get the text there too, ready
        // for a middle-click paste; the ordinary clipboard changes only on Copy.
        if (clipboard->supportsSelection()) clipboard->setText(selectedText(), QClipboard::Selection);
    });
    event->accept();
    menu->popup(event->globalPos());
}

// ------------------------------------------------------------------- edit

QtEdit::QtEdit(QWidget* parent, ControlSink& sink) : QLineEdit(parent), Control(ControlKind::Edit, sink) {
    setFocusPolicy(Qt::StrongFocus);
    setFrame(true);
    // QLineEdit's default limit is 32767 characters, and longer text would be cut.
    setMaxLength(std::numeric_limits<int>::max());
    // The selection is hidden while the field's window is inactive (Qt
    // drops it when the focus moves on inside the window).
    QPalette p = palette();
    // Selected text in an inactive window takes the colours of unselected text; the selection
    // itself stays and shows again on activation.
    p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Base));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::Text));
    setPalette(p);
}

// The caller owns the menu, but the added actions stay with their owners. An action deleted
// meanwhile reads as null and is skipped, and the separator waits for the first live one: with two
// entries and the first deleted, the menu ends in separator, second entry; with none alive there
// is no separator.
QMenu* QtEdit::CreateContextMenu() {
    QMenu* menu = createStandardContextMenu();
    bool separated = false;
    for (const QPointer<QAction>& action : menuActions_) {
        if (!action) continue;
        if (!separated) menu->addSeparator();
        separated = true;
        menu->addAction(action);
    }
    return menu;
}

void QtEdit::SetContextMenuActionsEnabled(bool enabled) {
    for (const QPointer<QAction>& action : menuActions_)
        if (action) action->setEnabled(enabled);
}

void QtEdit::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = CreateContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void QtEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    Sink.FocusEntered(FromQt(event->reason()));
}

// The field keeps the arrow keys for its caret; Up and Down go no further.
// Shift+F10 opens the context menu, as the Menu key does.
void QtEdit::keyPressEvent(QKeyEvent* event) {
    // The keypad flag is masked out, but other modifiers must match exactly: Ctrl+Shift+F10 goes
    // on to QLineEdit.
    if (event->key() == Qt::Key_F10 && (event->modifiers() & ~Qt::KeypadModifier) == Qt::ShiftModifier) {
        const QPoint at = cursorRect().center();
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, mapToGlobal(at), event->modifiers());
        // sendEvent returns only after the handler has run, so the event may live on the stack.
        QCoreApplication::sendEvent(this, &menu);
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
    // Must follow the base call, which ignores keys it has no use for; an ignored key would travel
    // on to the parent widget.
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) event->accept();
}

void QtEdit::changeEvent(QEvent* event) {
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange) Sink.FontChanged();
}

// ----------------------------------------------------------------- button

QtButton::QtButton(QWidget* parent, ControlSink& sink) : QPushButton(parent), Control(ControlKind::Button, sink) {
    setFocusPolicy(Qt::StrongFocus);
    setAutoDefault(false);
    // clicked covers the mouse, Space and click() alike, so one connection is enough.
    connect(this, &QAbstractButton::clicked, this, [this] { Sink.Clicked(); });
}

void QtButton::keyPressEvent(QKeyEvent* event) {
    const Key key = KeyOf(event->key());
    // True means the sink has used the key; the event stays accepted and does not reach the
    // parent.
    if (Sink.KeyPressed(key, ModifiersOf(event->modifiers()))) return;
    switch (key) {
        case Key::Enter:
        case Key::Left:
        case Key::Up:
        case Key::Right:
        case Key::Down:
            // Left by the layer: for the window, not for QPushButton, which
            // would press a default button on Enter whatever is held.
            event->ignore();
            return;
        default:
            QPushButton::keyPressEvent(event);
    }
}

void QtButton::focusInEvent(QFocusEvent* event) {
    QPushButton::focusInEvent(event);
    Sink.FocusEntered(FromQt(event->reason()));
}

void QtButton::focusOutEvent(QFocusEvent* event) {
    QPushButton::focusOutEvent(event);
    Sink.FocusLeft();
}

void QtButton::changeEvent(QEvent* event) {
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::FontChange) Sink.FontChanged();
}

// ------------------------------------------------------------------ image

QtImage::QtImage(QWidget* parent, ControlSink& sink) : QWidget(parent), Control(ControlKind::Image, sink) {
    // A static initialiser runs once, so the factory is installed with the first image control and
    // not again for later ones.
    static const bool factoryInstalled = (QAccessible::installFactory(&AccessibleImage), true);
    (void)factoryInstalled;
    setFocusPolicy(Qt::NoFocus);
}

void QtImage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setClipRect(rect());
    // The canvas only refers to the local painter, so the sink must not keep it after Paint
    // returns. The rectangle is the whole widget, whatever part needs repainting.
    Canvas canvas{painter};
    Sink.Paint(canvas, {0, 0, width(), height()});
}

}  // namespace components::platform::qt
