// Placeholder until the picture classes land: no picture kinds, nothing drawn.
#include "components/picture.h"

namespace components {

class TGraphic {
public:
    virtual ~TGraphic() = default;
};

TPicture::TPicture() = default;
TPicture::~TPicture() = default;
void TPicture::SetGraphic(std::unique_ptr<TGraphic> graphic) { graphic_ = std::move(graphic); }
int TPicture::Width() const { return 0; }
int TPicture::Height() const { return 0; }

void ReadPictureData(TPicture&, std::span<const unsigned char>) {}

DrawRect PictureDrawRect(int, int, int, int, bool, bool, bool) { return {0, 0, 0, 0}; }

void PaintPicture(QPainter&, const QRect&, TPicture&, bool, bool, bool) {}

}  // namespace components
