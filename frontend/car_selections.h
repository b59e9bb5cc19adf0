#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/entity.h"
#include "engine/ref.h"
#include "engine/type_registry.h"
#include "monetisation/reward_requests.h"
#include "presentation/material.h"
#include "presentation/texture.h"

class Ads_Manager;

namespace engine {
class ClipPlayer;
class Text;
}  // namespace engine

// The model shop on the main menu's shop panel. The player browses the
// models with next and previous (wrapping at both ends), buys the shown one
// with coins or unlocks it by a rewarded video, and selects an owned one,
// which stores the choice and starts the game through the main menu.
//
// The models are numbered from 0 and their number is the length of `Price`;
// every other per-model list holds one entry per model, in model order (a
// scene whose lists differ in length does not load). Exactly one model is
// shown at a time: its object, its effect, its details panel and its
// texture on `kidMat`.
//
// Settings store (integers): "ShovelUnlocked" followed by the model number in
// decimal (1 = owned; model 0 is always owned), "CurrentShovel" (the selected
// model) and "Cash" (the coins).
class CarSelections : public engine::Component {
public:
    std::vector<engine::Ref<engine::Entity>> CarModle;        // scene: the model objects
    std::vector<engine::Ref<engine::Entity>> ShovelParticle;  // scene: an effect per model
    std::vector<engine::Ref<engine::Entity>> Specs;           // scene: a details panel per model
    std::vector<engine::TextureRef> kidTextures;              // scene: a texture per model
    engine::MaterialRef kidMat;                               // scene: shows the shown model's texture
    std::vector<std::int32_t> Price;                          // scene: coins per model, 0 or more
    engine::Ref<engine::ClipPlayer> shovelAnimation;          // scene: its default clip plays at each show
    engine::Ref<engine::Entity> SelectBtn;                    // scene
    engine::Ref<engine::Entity> BuyBtn;                       // scene
    engine::Ref<engine::Entity> watchVideo;                   // scene: the watch-to-unlock button
    engine::Ref<engine::Entity> NoCash;                       // scene: the not-enough-coins notice
    engine::Ref<engine::Text> PriceText;                      // scene
    engine::Ref<engine::Text> MyCash;                         // scene

    int ModleNum = 0;                // the shown model, 0 to the number of models less one
    engine::Ref<Ads_Manager> mediation;  // found at creation; may be absent

    static void describe(engine::TypeBuilder<CarSelections>& type);

    void onCreate() override;
    // The panel became visible: every model hidden, the stored selection shown.
    void onEnable() override;

    // Buttons.
    void NextModleBtn();
    void PreviousModleBtn();
    // Buys the shown model when the stored coins are strictly more than its price.
    void Buy();
    // Asks for a rewarded video that unlocks the model shown when the reward arrives.
    void OnPress_UnlockShovel();
    // Stores the shown model as the selection and starts the game through the menu.
    void CarSelect();

    // Shows model ModleNum.
    void ActiveCar();
    void NextCar();
    void PreviousCar();
    // Buttons, price and notice for the shown model.
    void CarCheck();
    // The reward of the watch button: the shown model becomes owned.
    void Unlock_Car();

    int modelCount() const { return static_cast<int>(Price.size()); }
    static std::string unlockedKey(int model);

private:
    bool owned(int model) const;
    void setOwned(int model);
    // Shows or hides model `model`'s object, effect and panel.
    void showParts(int model, bool shown);
    void hideAll();
    // Shows `model` after the shown one was hidden: texture, parts, animation, buttons.
    void showModel(int model);
    // A wrap to `model` hides every model first.
    void wrapTo(int model);
    // The reward of request `request`: paid once, and never for a request
    // older than one already paid.
    void rewardFor(std::uint64_t request);

    RewardRequests rewardRequests_;
};
