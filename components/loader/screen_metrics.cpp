#include "components/loader/screen_metrics.h"

#include "components/platform/platform.h"

namespace components {

TScreenMetrics TScreenMetrics::Current() {
    const platform::Operations& backend = platform::Backend();
    // The height of a text extent is the font's ascent plus descent, without
    // leading: the same line height that labels and fields are sized by.
    return {backend.ScreenPixelsPerInch(), [](const TWindowFont& font) {
                const platform::Operations& backend = platform::Backend();
                platform::Font* realised = backend.FontNew(font.ToFontSpec());
                const int height = backend.FontLineHeight(realised);
                backend.FontFree(realised);
                return height;
            }};
}

}  // namespace components
