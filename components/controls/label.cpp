/*
 * Keeps a label the size of its caption. Once loaded, a changed caption or font has the text
 * measured and the bounds resized, with the left and top edges kept. While loading, a caption only
 * reaches the backend, and Loaded then does the fitting.
 */
#include "components/controls/label.h"

namespace components {

using platform::Backend;

TLabel::TLabel(TForm* form) : TControl(form, platform::ControlKind::Label) {}

std::string TLabel::Caption() const { return Backend().ControlText(Handle()); }

void TLabel::SetCaption(const std::string& caption) {
    // Comes before the comparison below, so setting the same caption again still passes the
    // description on.
    if (described_ && !IsLoading()) Backend().ControlSetDescription(described_->Handle(), caption);
    // An unchanged caption needs no new measuring.
    if (caption == Caption()) return;
    Backend().ControlSetText(Handle(), caption);
    if (!IsLoading()) Fit();
}

platform::Size TLabel::TextExtent() const {
    const std::string caption = Caption();
    // An empty caption (or a lone "&", which shows nothing) is as high as a
    // line and as wide as a space.
    const std::string measured = caption.empty() || caption == "&" ? std::string(" ") : caption;
    return Backend().ControlTextExtent(Handle(), measured, platform::TextFormat{});
}

void TLabel::Fit() {
    const platform::Size extent = TextExtent();
    platform::Rect r = BoundsRect();
    r.Width = extent.Width;
    r.Height = extent.Height;
    SetBoundsRect(r);
}

void TLabel::SetSelectable(bool selectable) {
    selectable_ = selectable;
    Backend().LabelSetSelectable(Handle(), selectable);
}

void TLabel::SetFocusControl(TControl* control) {
    Backend().LabelSetTarget(Handle(), control ? control->Handle() : nullptr);
}

void TLabel::Loaded() {
    TControl::Loaded();
    Fit();
}

void TLabel::FontChanged() {
    if (!IsLoading()) Fit();
}

}  // namespace components
