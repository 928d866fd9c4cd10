#include "components/controls/label.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>

#include "components/controls/accessible_description.h"

namespace components {
namespace {

constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextExpandTabs |
                           Qt::TextShowMnemonic;

}  // namespace

TLabel::TLabel(QWidget* parent) : QLabel(parent), TControl(static_cast<QWidget&>(*this)) {
    setFocusPolicy(Qt::NoFocus);
    setTextFormat(Qt::PlainText);
}

void TLabel::SetCaption(const QString& caption) {
    if (described_ && !IsLoading()) SetAccessibleDescription(*described_, caption);
    if (caption == text()) return;
    QLabel::setText(caption);
    LayOutSelectableText();
    if (!IsLoading()) Fit();
}

QSize TLabel::TextExtent() const {
    const QString& caption = text();
    const QString measured = caption.isEmpty() || caption == QLatin1String("&") ? QStringLiteral(" ") : caption;
    const QFontMetrics metrics(font());
    return {metrics.size(kTextFlags, measured).width(), metrics.height()};
}

void TLabel::Fit() { resize(TextExtent()); }

void TLabel::SetSelectable(bool selectable) {
    setTextInteractionFlags(selectable ? Qt::TextSelectableByMouse : Qt::NoTextInteraction);
    // QLabel gives a selectable label the click focus; this one takes none.
    setFocusPolicy(Qt::NoFocus);
    LayOutSelectableText();
}

// A selectable label's text control lays its text out at the first paint
// and then asks for a second one; laid out now, one paint does.
void TLabel::LayOutSelectableText() {
    if (Selectable()) (void)QLabel::sizeHint();
}

void TLabel::Loaded() {
    TControl::Loaded();
    Fit();
}

void TLabel::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    if (Selectable()) {
        // The selection is drawn by QLabel's own text control.
        painter.end();
        QLabel::paintEvent(event);
        return;
    }
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(rect(), kTextFlags, text());
}

void TLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange && !IsLoading()) Fit();
}

// A selectable label's menu: Copy (while something is selected) and Select
// All, in the words (and the translation) of Qt's own text controls.
void TLabel::contextMenuEvent(QContextMenuEvent* event) {
    if (!Selectable()) {
        QLabel::contextMenuEvent(event);
        return;
    }
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* copy = menu->addAction(QCoreApplication::translate("QWidgetTextControl", "&Copy"));
    copy->setEnabled(hasSelectedText());
    connect(copy, &QAction::triggered, this, [this] { QGuiApplication::clipboard()->setText(selectedText()); });
    menu->addSeparator();
    QAction* all = menu->addAction(QCoreApplication::translate("QWidgetTextControl", "Select All"));
    connect(all, &QAction::triggered, this, [this] {
        setSelection(0, int(text().size()));
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (clipboard->supportsSelection()) clipboard->setText(selectedText(), QClipboard::Selection);
    });
    event->accept();
    menu->popup(event->globalPos());
}

}  // namespace components
