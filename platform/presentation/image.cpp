/*
 * Registers the image's scene fields and keeps the fill amount in 0..1: loading rejects a value
 * outside, while the setter clamps it.
 */
#include "image.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Image::describe(TypeBuilder<Image>& type) {
    describeGraphic(type);
    type.field("sprite", &Image::sprite)
        .field("fillAmount", &Image::fillAmount_)
        .method("SetFillAmount", &Image::SetFillAmount)
        .check([](Image& image, const LoadContext& ctx) {
            if (image.fillAmount_ < 0 || image.fillAmount_ > 1) ctx.location.withField("fillAmount").fail("a fill amount lies from 0 to 1");
        });
}

// NaN needs its own test, as std::clamp would let it through.
void Image::setFillAmount(float amount) { fillAmount_ = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f); }

}  // namespace engine
