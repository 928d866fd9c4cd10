#include "components/controls/edit.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <limits>

namespace components {

TEdit::TEdit(QWidget* parent) : QLineEdit(parent), TControl(static_cast<QWidget&>(*this)) {
    setFocusPolicy(Qt::StrongFocus);
    setFrame(true);
    setMaxLength(std::numeric_limits<int>::max());
    // The selection is hidden while the field's window is inactive (Qt
    // drops it when the focus moves on inside the window).
    QPalette p = palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Base));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::Text));
    setPalette(p);
}

void TEdit::AddContextMenuAction(QAction* action) { menuActions_.append(action); }

QMenu* TEdit::CreateContextMenu() {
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

void TEdit::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = CreateContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void TEdit::ChangeScale(int numerator, int denominator) {
    TControl::ChangeScale(numerator, denominator);
    AdjustHeight();
}

void TEdit::Loaded() {
    TControl::Loaded();
    AdjustHeight();
}

void TEdit::AdjustHeight() { resize(width(), QFontMetrics(font()).height() + 8); }

// Every entry but a mouse click (or the window's own reactivation, which
// gives the focus back where it was) selects the whole text.
void TEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    switch (event->reason()) {
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::ShortcutFocusReason:
        case Qt::OtherFocusReason:
            selectAll();
            break;
        default:
            break;
    }
}

// The field keeps the arrow keys for its caret; Up and Down go no further.
// Shift+F10 opens the context menu, as the Menu key does.
void TEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F10 && (event->modifiers() & ~Qt::KeypadModifier) == Qt::ShiftModifier) {
        const QPoint at = cursorRect().center();
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, mapToGlobal(at), event->modifiers());
        QCoreApplication::sendEvent(this, &menu);
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) event->accept();
}

void TEdit::changeEvent(QEvent* event) {
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange && !IsLoading()) AdjustHeight();
}

}  // namespace components
