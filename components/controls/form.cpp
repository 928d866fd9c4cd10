#include "components/controls/form.h"

#include <QApplication>
#include <QEvent>
#include <QResizeEvent>
#include <QWindow>
#include <algorithm>
#include <cstdlib>

#include "components/controls/client_scroll_area.h"
#include "components/controls/colors.h"
#include "components/controls/control.h"
#include "components/controls/font_substitution.h"
#include "components/controls/property_value_readers.h"

namespace components {
namespace {

constexpr int kMaxFontHeight = 1000;

}  // namespace

TForm::TForm(QWidget* parent) : QWidget(parent, Qt::Window), scrollArea_(new ClientScrollArea(this)) {
    SubstituteFreeFonts();
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);
    ApplyFont();
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && now->parentWidget() == Client()) scrollArea_->ScrollInView(*now);
    });
}

TForm::~TForm() = default;

QWidget* TForm::Client() const { return scrollArea_->Content(); }

void TForm::InsertControl(TControl& control) {
    controls_.push_back(&control);
    control.Widget().setFont(font());
}

void TForm::SetWindowFont(const TWindowFont& font) {
    font_ = font;
    ApplyFont();
}

// Every control uses the window font, set on each so that no per-class
// default font of the platform applies.
void TForm::ApplyFont() {
    const QFont qfont = font_.ToQFont();
    setFont(qfont);
    QPalette p = palette();
    const std::optional<QColor> text = NamedColor(font_.Color);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(role, text.value_or(QApplication::palette().color(role)));
    setPalette(p);
    for (TControl* c : controls_) c->Widget().setFont(qfont);
}

void TForm::ReadProperty(std::string_view path, const PropertyValue& value) {
    if (path == "Left") {
        position_.setX(IntegerValue(value));
    } else if (path == "Top") {
        position_.setY(IntegerValue(value));
    } else if (path == "Width") {
        outerSize_.setWidth(IntegerValue(value));
    } else if (path == "Height") {
        outerSize_.setHeight(IntegerValue(value));
    } else if (path == "Caption") {
        setWindowTitle(TextValue(value));
    } else if (path == "Color") {
        const std::optional<QColor> color = NamedColor(IdentifierValue(value));
        if (!color) ThrowInvalidPropertyValue();
        QPalette p = palette();
        p.setColor(QPalette::Window, *color);
        setPalette(p);
    } else if (path == "PixelsPerInch") {
        pixelsPerInch_ = IntegerValue(value);
        if (pixelsPerInch_ <= 0) ThrowInvalidPropertyValue();
    } else if (path == "TextHeight") {
        textHeight_ = IntegerValue(value);
        if (textHeight_ <= 0) ThrowInvalidPropertyValue();
    } else if (path == "OldCreateOrder") {
        BooleanValue(value);  // no creation event is handled either way
    } else if (path.starts_with("Font.")) {
        TWindowFont f = font_;
        if (path == "Font.Name") f.Name = TextValue(value);
        else if (path == "Font.Height") f.Height = IntegerValue(value);
        else if (path == "Font.Charset") f.Charset = IdentifierValue(value);
        else if (path == "Font.Color") f.Color = IdentifierValue(value);
        else if (path == "Font.Style") {
            if (!f.SetStyle(SetOf(value).Members)) ThrowInvalidPropertyValue();
        } else ThrowInvalidPropertyValue();
        // Heights beyond any screen's text are no font at all.
        if ((path == "Font.Color" && !NamedColor(f.Color)) || f.Height == 0 || std::abs(f.Height) > kMaxFontHeight ||
            (path == "Font.Charset" && !f.Charset.ends_with("_CHARSET")))
            ThrowInvalidPropertyValue();
        SetWindowFont(f);
    } else {
        ThrowInvalidPropertyValue();
    }
}

std::vector<TControl*> TForm::TabOrderList() const {
    std::vector<TControl*> list;
    for (TControl* c : controls_)
        if (c->TabOrder() >= 0) list.push_back(c);
    std::stable_sort(list.begin(), list.end(),
                     [](const TControl* a, const TControl* b) { return a->TabOrder() < b->TabOrder(); });
    return list;
}

void TForm::Loaded() {
    for (TControl* c : controls_) c->Loaded();
    const std::vector<TControl*> order = TabOrderList();
    for (std::size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(&order[i - 1]->Widget(), &order[i]->Widget());
    for (TControl* c : order) {
        if (c->CanFocus()) {
            c->Widget().setFocus(Qt::OtherFocusReason);
            break;
        }
    }
    move(position_);
    if (outerSize_.isValid()) {
        resize(outerSize_);
        outerSizePending_ = true;
    }
}

void TForm::SelectNext(bool forward) {
    const std::vector<TControl*> order = TabOrderList();
    if (order.empty()) return;
    const QWidget* current = focusWidget();
    auto it = std::find_if(order.begin(), order.end(), [&](TControl* c) { return &c->Widget() == current; });
    const std::size_t n = order.size();
    std::size_t start = it == order.end() ? (forward ? n - 1 : 0) : static_cast<std::size_t>(it - order.begin());
    for (std::size_t step = 1; step <= n; ++step) {
        TControl* c = order[(start + (forward ? step : n - step)) % n];
        if (c->CanFocus()) {
            c->Widget().setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

bool TForm::focusNextPrevChild(bool next) {
    SelectNext(next);
    return true;
}

bool TForm::event(QEvent* event) {
    const bool result = QWidget::event(event);
    switch (event->type()) {
        case QEvent::Show:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowActivate:
        case QEvent::WindowStateChange:
            FitOuterSize();
            break;
        default:
            break;
    }
    return result;
}

void TForm::FitOuterSize() {
    if (!outerSizePending_ || !windowHandle() || !isVisible()) return;
    if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) return;
    const QMargins frame = windowHandle()->frameMargins();
    if (frame.isNull()) return;
    outerSizePending_ = false;
    resize(outerSize_.width() - frame.left() - frame.right(), outerSize_.height() - frame.top() - frame.bottom());
}

void TForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    scrollArea_->setGeometry(rect());
}

}  // namespace components
