// The screen, fonts and painting on Win32 (gdi32): a definition's font is
// asked for by its own face name; pictures are stretched with the screen's
// stretch mode for whole pixels (COLORONCOLOR), HALFTONE only on screens of
// 8 bits per pixel or fewer, with the bitmap's palette realised there.

#include <windows.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "components/platform/win32/internal.h"
#include "components/platform/win32/operations.h"
#include "components/platform/win32/wide_text.h"

namespace components::platform::win32 {
namespace {

COLORREF ToColorRef(Rgb c) { return RGB((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }

// A device context of the screen for measuring, released however the
// measuring ends.
class ScreenDc {
public:
    ScreenDc() : dc_(GetDC(nullptr)) {}
    ~ScreenDc() {
        if (dc_) ReleaseDC(nullptr, dc_);
    }
    ScreenDc(const ScreenDc&) = delete;
    ScreenDc& operator=(const ScreenDc&) = delete;
    HDC Get() const { return dc_; }

private:
    HDC dc_;
};

class Selected {
public:
    Selected(HDC dc, HGDIOBJ object) : dc_(dc), old_(object ? SelectObject(dc, object) : nullptr) {}
    ~Selected() {
        if (old_) SelectObject(dc_, old_);
    }
    Selected(const Selected&) = delete;
    Selected& operator=(const Selected&) = delete;

private:
    HDC dc_;
    HGDIOBJ old_;
};

UINT TextFlags(TextFormat format) {
    return DT_LEFT | DT_TOP | DT_SINGLELINE | DT_EXPANDTABS | (format.Mnemonics ? 0 : DT_NOPREFIX);
}

int ScreenBits() {
    ScreenDc screen;
    return GetDeviceCaps(screen.Get(), BITSPIXEL) * GetDeviceCaps(screen.Get(), PLANES);
}

}  // namespace

int SystemPixelsPerInch() {
    ScreenDc screen;
    return screen.Get() ? GetDeviceCaps(screen.Get(), LOGPIXELSY) : 96;
}

int WindowPixelsPerInch(HWND window) {
    using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
    static const auto getDpiForWindow = reinterpret_cast<GetDpiForWindowFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (getDpiForWindow && window)
        if (const UINT dpi = getDpiForWindow(window)) return static_cast<int>(dpi);
    return SystemPixelsPerInch();
}

// The primary monitor's density as it is now: the system's density is the
// one of the session's start, and a per-monitor aware program is told the
// monitor's own (GetDpiForMonitor, Windows 8.1 and later).
int ScreenPixelsPerInch() {
    using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
    static const auto getDpiForMonitor = [] {
        HMODULE shcore = LoadLibraryW(L"shcore.dll");
        return shcore ? reinterpret_cast<GetDpiForMonitorFn>(
                            reinterpret_cast<void*>(GetProcAddress(shcore, "GetDpiForMonitor")))
                      : nullptr;
    }();
    UINT x = 0, y = 0;
    constexpr int kEffectiveDpi = 0;  // MDT_EFFECTIVE_DPI
    if (getDpiForMonitor &&
        SUCCEEDED(getDpiForMonitor(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), kEffectiveDpi, &x, &y)) && y)
        return static_cast<int>(y);
    return SystemPixelsPerInch();
}

int ScreenBitsPerPixel() { return ScreenBits(); }

Rect ScreenAvailableArea(Point point) {
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    HMONITOR monitor = MonitorFromPoint({point.X, point.Y}, MONITOR_DEFAULTTONEAREST);
    if (!monitor || !GetMonitorInfoW(monitor, &info)) {
        RECT work{0, 0, 640, 480};
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
        return {work.left, work.top, work.right - work.left, work.bottom - work.top};
    }
    const RECT& r = info.rcWork;
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

Font* FontNew(const FontSpec& wanted) {
    LOGFONTW lf{};
    // A negative height is the character height without internal leading,
    // a positive one the whole cell.
    lf.lfHeight = wanted.PixelHeight > 0 ? -wanted.PixelHeight : std::max(wanted.CellHeight, 1);
    lf.lfWeight = wanted.Bold ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = wanted.Italic;
    lf.lfUnderline = wanted.Underline;
    lf.lfStrikeOut = wanted.StrikeOut;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    lf.lfQuality = DEFAULT_QUALITY;
    lf.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    const std::wstring face = Wide(wanted.Name);
    face.copy(lf.lfFaceName, LF_FACESIZE - 1);
    auto font = std::make_unique<Font>();
    font->Handle = CreateFontIndirectW(&lf);
    if (!font->Handle) throw std::bad_alloc();
    ScreenDc screen;
    Selected selected(screen.Get(), font->Handle);
    TEXTMETRICW metrics{};
    GetTextMetricsW(screen.Get(), &metrics);
    font->LineHeight = metrics.tmHeight;
    return font.release();
}

void FontFree(Font* font) {
    if (!font) return;
    DeleteObject(font->Handle);
    delete font;
}

int FontLineHeight(const Font* font) { return font->LineHeight; }

Size FontTextExtent(const Font* font, std::string_view text, TextFormat format) {
    const std::wstring wide = Wide(text);
    ScreenDc screen;
    Selected selected(screen.Get(), font->Handle);
    RECT r{0, 0, 0, 0};
    DrawTextW(screen.Get(), wide.c_str(), static_cast<int>(wide.size()), &r, TextFlags(format) | DT_CALCRECT);
    return {r.right - r.left, font->LineHeight};
}

void CanvasFill(Canvas& canvas, Rect rect, Rgb color) {
    const RECT r{canvas.Origin.x + rect.Left, canvas.Origin.y + rect.Top, canvas.Origin.x + rect.Left + rect.Width,
                 canvas.Origin.y + rect.Top + rect.Height};
    SetDCBrushColor(canvas.Dc, ToColorRef(color));
    FillRect(canvas.Dc, &r, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

void CanvasText(Canvas& canvas, Rect rect, std::string_view text, const Font* font, Rgb color, bool enabled,
                TextFormat format) {
    const std::wstring wide = Wide(text);
    RECT r{canvas.Origin.x + rect.Left, canvas.Origin.y + rect.Top, canvas.Origin.x + rect.Left + rect.Width,
           canvas.Origin.y + rect.Top + rect.Height};
    Selected selected(canvas.Dc, font ? font->Handle : nullptr);
    SetBkMode(canvas.Dc, TRANSPARENT);
    SetTextColor(canvas.Dc, enabled ? ToColorRef(color) : GetSysColor(COLOR_GRAYTEXT));
    DrawTextW(canvas.Dc, wide.c_str(), static_cast<int>(wide.size()), &r, TextFlags(format));
}

void CanvasPixels(Canvas& canvas, const PixelView& pixels, Rect target, Rect clip) {
    if (!pixels.Rows || pixels.Width <= 0 || pixels.Height <= 0 || target.Width <= 0 || target.Height <= 0) return;
    const bool indexed = pixels.PixelFormat == PixelView::Format::Indexed8;
    // The rows are drawn in place, so they must be laid out as a DIB's.
    const std::size_t dibRow = (static_cast<std::size_t>(pixels.Width) * (indexed ? 1 : 3) + 3) & ~std::size_t{3};
    if (pixels.BytesPerRow != dibRow) return;
    // A header and the colour table of an 8-bit bitmap.
    std::vector<unsigned char> header(sizeof(BITMAPINFOHEADER) + (indexed ? 256 * sizeof(RGBQUAD) : 0));
    auto* info = reinterpret_cast<BITMAPINFO*>(header.data());
    info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info->bmiHeader.biWidth = pixels.Width;
    info->bmiHeader.biHeight = -pixels.Height;  // row 0 on top
    info->bmiHeader.biPlanes = 1;
    info->bmiHeader.biBitCount = indexed ? 8 : 24;
    info->bmiHeader.biCompression = BI_RGB;
    info->bmiHeader.biClrUsed = indexed ? 256 : 0;
    // Indices beyond the palette draw black, as on a palette device.
    std::vector<PALETTEENTRY> entries;
    if (indexed) {
        for (std::size_t i = 0; i < 256; ++i) {
            const std::uint32_t argb = i < pixels.Palette.size() ? pixels.Palette[i] : 0;
            info->bmiColors[i] = {static_cast<BYTE>(argb & 0xFF), static_cast<BYTE>((argb >> 8) & 0xFF),
                                  static_cast<BYTE>((argb >> 16) & 0xFF), 0};
            if (i < pixels.Palette.size())
                entries.push_back({info->bmiColors[i].rgbRed, info->bmiColors[i].rgbGreen,
                                   info->bmiColors[i].rgbBlue, 0});
        }
    }
    const int screenBits = ScreenBits();
    const int bitmapBits = indexed ? 8 : 24;
    HDC dc = canvas.Dc;
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, canvas.Origin.x + clip.Left, canvas.Origin.y + clip.Top,
                      canvas.Origin.x + clip.Left + clip.Width, canvas.Origin.y + clip.Top + clip.Height);
    // A bitmap with a palette has it realised: an 8-bit one its own, a
    // 24-bit one the halftone palette on a screen of fewer than 24 bits.
    HPALETTE palette = nullptr;
    if (indexed && screenBits <= 8 && !entries.empty()) {
        std::vector<unsigned char> logical(sizeof(LOGPALETTE) + entries.size() * sizeof(PALETTEENTRY));
        auto* lp = reinterpret_cast<LOGPALETTE*>(logical.data());
        lp->palVersion = 0x300;
        lp->palNumEntries = static_cast<WORD>(entries.size());
        std::copy(entries.begin(), entries.end(), lp->palPalEntry);
        palette = CreatePalette(lp);
    } else if (!indexed && screenBits < 24) {
        palette = CreateHalftonePalette(dc);
    }
    HPALETTE previous = nullptr;
    if (palette) {
        previous = SelectPalette(dc, palette, FALSE);
        RealizePalette(dc);
    }
    // Whole source pixels without averaging; averaging only where the
    // screen has at most 8 bits per pixel and fewer than the bitmap.
    const bool halftone = screenBits <= 8 && screenBits < bitmapBits;
    SetStretchBltMode(dc, halftone ? HALFTONE : COLORONCOLOR);
    if (halftone) SetBrushOrgEx(dc, 0, 0, nullptr);
    StretchDIBits(dc, canvas.Origin.x + target.Left, canvas.Origin.y + target.Top, target.Width, target.Height, 0, 0,
                  pixels.Width, pixels.Height, pixels.Rows, info, DIB_RGB_COLORS, SRCCOPY);
    if (palette) {
        SelectPalette(dc, previous, FALSE);
        DeleteObject(palette);
    }
    RestoreDC(dc, saved);
}

}  // namespace components::platform::win32
