#include "components/controls/form.h"

#include <QApplication>
#include <QEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

#include "components/application/screen_placement.h"
#include "components/platform/qt/client_scroll_area.h"
#include "components/controls/colors.h"
#include "components/controls/control.h"
#include "components/controls/property_value_readers.h"
#include "components/platform/qt/qt_backend.h"

namespace components {
namespace {

constexpr int kMaxFontHeight = 1000;

}  // namespace

TForm::TForm(QWidget* parent)
    : QWidget(parent, Qt::Window),
      scrollArea_(new platform::qt::ClientScrollArea(this)),
      window_(platform::qt::AttachWindow(*this, *scrollArea_->Content())) {
    platform::qt::SubstituteFreeFonts();
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);
    ApplyFont();
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && now->parentWidget() == Client()) scrollArea_->ScrollInView(*now);
    });
}

TForm::~TForm() {
    // The controls go first, while the window they are in still stands.
    controls_.clear();
    while (!owned_.empty()) owned_.pop_back();
    platform::qt::DetachWindow(window_);
}

QWidget* TForm::Client() const { return scrollArea_->Content(); }

const TFormClass& TForm::StaticClass() {
    static constexpr TFormClass kClass{};
    return kClass;
}

std::string TForm::ClassName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    const std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                           &std::free);
    const std::string_view name = status == 0 && demangled ? demangled.get() : mangled;
    const std::size_t colon = name.rfind(':');
    return std::string(colon == std::string_view::npos ? name : name.substr(colon + 1));
}

void TForm::SetName(const std::string& name) {
    name_ = name;
    setObjectName(QString::fromStdString(name));
}

TControl* TForm::FindControl(std::string_view name) const {
    const auto it = std::ranges::find(controls_, name, &TControl::Name);
    return it == controls_.end() ? nullptr : *it;
}

void TForm::InsertControl(std::unique_ptr<TControl> control) {
    controls_.push_back(control.get());
    platform::qt::Widget(*control).setFont(font());
    owned_.push_back(std::move(control));
}

void TForm::SetWindowFont(const TWindowFont& font) {
    font_ = font;
    ApplyFont();
}

// Every control uses the window font, set on each so that no per-class
// default font of the platform applies.
void TForm::ApplyFont() {
    const QFont qfont = platform::qt::ToQFont(font_.ToFontSpec());
    setFont(qfont);
    QPalette p = palette();
    const std::optional<platform::Rgb> text = NamedColor(font_.Color);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(role, text ? QColor::fromRgb(*text) : QApplication::palette().color(role));
    setPalette(p);
    for (TControl* c : controls_) platform::qt::Widget(*c).setFont(qfont);
}

void TForm::SetColor(const std::string& colorName) {
    const std::optional<platform::Rgb> color = NamedColor(colorName);
    if (!color) ThrowInvalidPropertyValue();
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor::fromRgb(*color));
    setPalette(p);
}

void TForm::SetPixelsPerInch(int pixelsPerInch) {
    if (pixelsPerInch <= 0) ThrowInvalidPropertyValue();
    pixelsPerInch_ = pixelsPerInch;
}

void TForm::SetTextHeight(int textHeight) {
    if (textHeight <= 0) ThrowInvalidPropertyValue();
    textHeight_ = textHeight;
}

void TForm::SetFontCharset(const std::string& charset) {
    if (!charset.ends_with("_CHARSET")) ThrowInvalidPropertyValue();
    TWindowFont f = font_;
    f.Charset = charset;
    SetFontProperty(f);
}

void TForm::SetFontColor(const std::string& colorName) {
    if (!NamedColor(colorName)) ThrowInvalidPropertyValue();
    TWindowFont f = font_;
    f.Color = colorName;
    SetFontProperty(f);
}

void TForm::SetFontHeight(int height) {
    TWindowFont f = font_;
    f.Height = height;
    SetFontProperty(f);
}

void TForm::SetFontName(const std::string& name) {
    TWindowFont f = font_;
    f.Name = name;
    SetFontProperty(f);
}

void TForm::SetFontStyle(const SetValue& style) {
    TWindowFont f = font_;
    if (!f.SetStyle(style.Members)) ThrowInvalidPropertyValue();
    SetFontProperty(f);
}

void TForm::SetFontProperty(const TWindowFont& font) {
    // Heights beyond any screen's text are no font at all.
    if (font.Height == 0 || std::abs(font.Height) > kMaxFontHeight) ThrowInvalidPropertyValue();
    SetWindowFont(font);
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
        QWidget::setTabOrder(&platform::qt::Widget(*order[i - 1]), &platform::qt::Widget(*order[i]));
    for (TControl* c : order) {
        if (c->CanFocus()) {
            c->SetFocus(platform::FocusReason::Program);
            break;
        }
    }
    openSize_ = outerSize_;
    PlaceOnScreen();
    if (openSize_.isValid()) {
        resize(openSize_);
        outerSizePending_ = true;
    }
}

// The frame's size is the outer size the window opens with, whatever frame
// the window manager draws: once the frame is known, the client area is
// made that size less the frame (FitOuterSize). So the place is decided
// here, before the window system has a window for it and before any frame
// is known, with no estimate of the frame: the window asks for its frame's
// top-left corner to be put there, and the window manager keeps that
// corner where it is when the client area is resized.
void TForm::PlaceOnScreen() {
    QPoint place = position_;
    if (outerSize_.isValid()) {
        QScreen* screen = QGuiApplication::screenAt(position_);
        if (!screen) screen = this->screen();
        if (screen) {
            const QRect placed = PlacedInside(QRect(position_, outerSize_), screen->availableGeometry());
            place = placed.topLeft();
            openSize_ = placed.size();
        }
    }
    move(place);
}

void TForm::SelectNext(bool forward) {
    const std::vector<TControl*> order = TabOrderList();
    if (order.empty()) return;
    const QWidget* current = focusWidget();
    auto it = std::find_if(order.begin(), order.end(), [&](TControl* c) { return &platform::qt::Widget(*c) == current; });
    const std::size_t n = order.size();
    std::size_t start = it == order.end() ? (forward ? n - 1 : 0) : static_cast<std::size_t>(it - order.begin());
    for (std::size_t step = 1; step <= n; ++step) {
        TControl* c = order[(start + (forward ? step : n - step)) % n];
        if (c->CanFocus()) {
            c->SetFocus(forward ? platform::FocusReason::Tab : platform::FocusReason::Backtab);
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
    resize(openSize_.width() - frame.left() - frame.right(), openSize_.height() - frame.top() - frame.bottom());
}

void TForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    scrollArea_->setGeometry(rect());
}

}  // namespace components
