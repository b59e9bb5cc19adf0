#pragma once

#include "presentation/graphic.h"
#include "presentation/resource_fields.h"

namespace engine {

// A picture widget: a sprite, a colour and a fill amount (the share of the
// picture shown, kept within 0..1: a bar). The widget draws while it is
// enabled (setEnabled).
//
// Scene data: {"type": "Image", "sprite": "Bar", "color": "#FFFFFFFF", "fillAmount": 1, "raycastTarget": true}
// Scene methods: "SetFillAmount" (number).
class Image : public Graphic {
public:
    SpriteRef sprite;

    static void describe(TypeBuilder<Image>& type);

    float fillAmount() const { return fillAmount_; }
    // Clamped to 0..1; not a number gives 0.
    void setFillAmount(float amount);
    void SetFillAmount(float amount) { setFillAmount(amount); }

private:
    float fillAmount_ = 1;
};

}  // namespace engine
