// Naming, measuring and pressing a control: the operations the layer's
// controls ask of their own handle.

#include "components/platform/win32/internal.h"
#include "components/platform/win32/operations.h"
#include "components/platform/win32/wide_text.h"

namespace components::platform::win32 {
namespace {

// The control's font selected into a screen device context while it lives.
class ControlFontDc {
public:
    explicit ControlFontDc(const Control* control) : dc_(GetDC(nullptr)) {
        HFONT font = control->Font ? control->Font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
        old_ = SelectObject(dc_, font);
    }
    ~ControlFontDc() {
        SelectObject(dc_, old_);
        ReleaseDC(nullptr, dc_);
    }
    ControlFontDc(const ControlFontDc&) = delete;
    ControlFontDc& operator=(const ControlFontDc&) = delete;

    HDC Get() const { return dc_; }
    int LineHeight() const {
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc_, &metrics);
        return metrics.tmHeight;
    }

private:
    HDC dc_;
    HGDIOBJ old_ = nullptr;
};

}  // namespace

// Windows' controls carry no name of the definition's.
void ControlSetName(Control*, std::string_view) {}

Size ControlTextExtent(const Control* control, std::string_view text, TextFormat format) {
    const ControlFontDc dc(control);
    const std::wstring wide = Wide(text);
    RECT r{0, 0, 0, 0};
    DrawTextW(dc.Get(), wide.c_str(), static_cast<int>(wide.size()), &r,
              DT_LEFT | DT_TOP | DT_SINGLELINE | DT_EXPANDTABS | (format.Mnemonics ? 0 : DT_NOPREFIX) | DT_CALCRECT);
    return {r.right - r.left, dc.LineHeight()};
}

int ControlLineHeight(const Control* control) { return ControlFontDc(control).LineHeight(); }

void ButtonClick(Control* button) { SendMessageW(button->Handle, BM_CLICK, 0, 0); }

}  // namespace components::platform::win32
