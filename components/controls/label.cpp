#include "components/controls/label.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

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
    if (caption == text()) return;
    QLabel::setText(caption);
    if (!IsLoading()) Fit();
}

QSize TLabel::TextExtent() const {
    const QString& caption = text();
    const QString measured = caption.isEmpty() || caption == QLatin1String("&") ? QStringLiteral(" ") : caption;
    const QFontMetrics metrics(font());
    return {metrics.size(kTextFlags, measured).width(), metrics.height()};
}

void TLabel::Fit() { resize(TextExtent()); }

void TLabel::Loaded() {
    TControl::Loaded();
    Fit();
}

void TLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(rect(), kTextFlags, text());
}

void TLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange && !IsLoading()) Fit();
}

}  // namespace components
