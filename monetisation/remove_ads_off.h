#pragma once

#include "engine/component.h"
#include "engine/type_registry.h"

// Sits on an object that only makes sense while the non-rewarded ads are on
// (a button that opens the ad removal, say): when the stored "RemoveAds" is 1
// before the object's first frame, the object switches itself off. Only that
// moment is tested; ads removed later leave the object as it is until the
// next scene load.
class RemoveAdsOff : public engine::Component {
public:
    static void describe(engine::TypeBuilder<RemoveAdsOff>&) {}

    void onFirstFrame() override;
};
