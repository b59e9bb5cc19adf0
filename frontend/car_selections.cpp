/*
 * Runs the shop around one piece of state, ModleNum: browsing moves it, while buying, rewards and
 * selecting act on whatever it holds when they run. Enabling the panel rebuilds the view from the
 * settings store. Each change of model hides the old parts, shows the new ones and then refreshes
 * the buttons through CarCheck. Coins and ownership are not cached in the component, so each check
 * reads the store again. A rewarded unlock passes through a numbered request before it reaches
 * Unlock_Car.
 */
#include "frontend/car_selections.h"

#include <cstddef>

#include "core/constants.h"
#include "engine/log.h"
#include "engine/scene_data_error.h"
#include "engine/settings_store.h"
#include "engine/world.h"
#include "frontend/main_menu_handler.h"
#include "monetisation/ads_manager.h"
#include "monetisation/reward_user_delegate.h"
#include "monetisation/ads_allowed.h"
#include "presentation/clip_player.h"
#include "presentation/text.h"

namespace {

// The entry of `list` for `model`, or none past its end: components made in
// code skip the scene's length check, and an out-of-range index never reads.
template <class T>
const T* entryOf(const std::vector<T>& list, int model) {
    if (model < 0 || static_cast<std::size_t>(model) >= list.size()) return nullptr;
    return &list[static_cast<std::size_t>(model)];
}

// A model without an entry, or an entry whose object is gone, is skipped quietly, so callers need
// no test of their own.
void setShown(const std::vector<engine::Ref<engine::Entity>>& list, int model, bool shown) {
    if (const auto* ref = entryOf(list, model))
        if (engine::Entity* object = ref->get()) object->setActive(shown);
}

void setShown(const engine::Ref<engine::Entity>& ref, bool shown) {
    if (engine::Entity* object = ref.get()) object->setActive(shown);
}

void setText(const engine::Ref<engine::Text>& ref, std::int32_t value) {
    if (engine::Text* text = ref.get()) text->setText(std::to_string(value));
}

// Every per-model list holds one entry per price, and no price is negative.
void checkModelLists(const CarSelections& shop, const engine::LoadContext& ctx) {
    // Price comes first because its length is the model count that the other lists are measured
    // against.
    if (shop.Price.empty()) ctx.location.withField("Price").fail("lists no model; the shop needs at least one price");
    for (std::size_t i = 0; i < shop.Price.size(); ++i)
        if (shop.Price[i] < 0)
            ctx.location.withField("Price").fail("entry " + std::to_string(i) + " is " + std::to_string(shop.Price[i]) +
                                                 "; a price is 0 coins or more");
    // With 5 prices and 4 Specs entries, the Specs field fails with "has 4 entries for 5 prices".
    const auto sameLength = [&](const char* field, std::size_t size) {
        if (size != shop.Price.size())
            ctx.location.withField(field).fail("has " + std::to_string(size) + " entries for " +
                                               std::to_string(shop.Price.size()) + " prices; give one per model");
    };
    sameLength("CarModle", shop.CarModle.size());
    sameLength("ShovelParticle", shop.ShovelParticle.size());
    sameLength("Specs", shop.Specs.size());
    sameLength("kidTextures", shop.kidTextures.size());
}

}  // namespace

void CarSelections::describe(engine::TypeBuilder<CarSelections>& type) {
    type.field("CarModle", &CarSelections::CarModle)
        .field("ShovelParticle", &CarSelections::ShovelParticle)
        .field("Specs", &CarSelections::Specs)
        .field("kidTextures", &CarSelections::kidTextures)
        .field("kidMat", &CarSelections::kidMat)
        .field("Price", &CarSelections::Price)
        .field("shovelAnimation", &CarSelections::shovelAnimation)
        .field("SelectBtn", &CarSelections::SelectBtn).required("the shop offers no select button")
        .field("BuyBtn", &CarSelections::BuyBtn).required("the shop offers no buy button")
        .field("watchVideo", &CarSelections::watchVideo).required("the shop offers no watch button")
        .field("NoCash", &CarSelections::NoCash).required("a refused buy shows no notice")
        .field("PriceText", &CarSelections::PriceText)
        .field("MyCash", &CarSelections::MyCash)
        .method("NextModleBtn", &CarSelections::NextModleBtn)
        .method("PreviousModleBtn", &CarSelections::PreviousModleBtn)
        .method("Buy", &CarSelections::Buy)
        .method("OnPress_UnlockShovel", &CarSelections::OnPress_UnlockShovel)
        .method("CarSelect", &CarSelections::CarSelect)
        .method("Unlock_Car", &CarSelections::Unlock_Car)
        .check(checkModelLists);
}

std::string CarSelections::unlockedKey(int model) { return "ShovelUnlocked" + std::to_string(model); }

// Only the value 1 counts as owned; a missing key reads as 0, and any other number also means not
// owned.
bool CarSelections::owned(int model) const { return world().settings().getInt(unlockedKey(model), 0) == 1; }

void CarSelections::setOwned(int model) { world().settings().setInt(unlockedKey(model), 1); }

// ---------------------------------------------------------------- showing

void CarSelections::onCreate() { mediation = world().findFirst<Ads_Manager>(); }

void CarSelections::onEnable() {
    hideAll();
    // Written before CarCheck reads it below, so on a first run with nothing stored, model 0
    // offers the select button and not the buy and watch buttons.
    setOwned(0);
    ModleNum = Constants::Getprefs(world().settings(), Constants::CurrentShovel);
    // A stored selection this shop does not hold (a shop with fewer models
    // than before, or a value written elsewhere) opens on model 0, which is
    // always owned.
    if (ModleNum < 0 || ModleNum >= modelCount()) {
        world().log().warning(sceneLocation() + ": stored model " + std::to_string(ModleNum) + " is not one of its " +
                              std::to_string(modelCount()) + " models; showing model 0");
        // Only the shown model changes here. The stored selection keeps its old value until
        // CarSelect writes a new one.
        ModleNum = 0;
    }
    setText(MyCash, Constants::Getprefs(world().settings(), Constants::Cash));
    ActiveCar();
    CarCheck();
}

void CarSelections::showParts(int model, bool shown) {
    setShown(Specs, model, shown);
    setShown(CarModle, model, shown);
    setShown(ShovelParticle, model, shown);
}

// Each list is walked by its own length, so a component made in code with uneven lists still has
// every entry hidden.
void CarSelections::hideAll() {
    for (int model = 0; model < static_cast<int>(CarModle.size()); ++model) setShown(CarModle, model, false);
    for (int model = 0; model < static_cast<int>(ShovelParticle.size()); ++model) setShown(ShovelParticle, model, false);
    for (int model = 0; model < static_cast<int>(Specs.size()); ++model) setShown(Specs, model, false);
}

// Shows without hiding, so the caller must have hidden the previous model first. The material is
// shared by all models, so its texture is replaced and never has to be hidden.
void CarSelections::ActiveCar() {
    if (const engine::TextureRef* texture = entryOf(kidTextures, ModleNum); texture && kidMat)
        kidMat->setMainTexture(*texture);
    showParts(ModleNum, true);
    if (engine::ClipPlayer* animation = shovelAnimation.get()) animation->playDefault();
}

void CarSelections::showModel(int model) {
    // Set first, because ActiveCar and CarCheck both take the model from ModleNum.
    ModleNum = model;
    ActiveCar();
    CarCheck();
}

void CarSelections::wrapTo(int model) {
    // With a single model, next and previous both land here with model 0, which is hidden and
    // shown again, and its animation restarts.
    hideAll();
    showModel(model);
}

// Called after each change of model or ownership to bring the buttons in line with the store. It
// also hides the not-enough-coins notice, so a refused buy's notice goes away as soon as the
// player browses on.
void CarSelections::CarCheck() {
    const bool isOwned = owned(ModleNum);
    setShown(BuyBtn, !isOwned);
    setShown(watchVideo, !isOwned);
    setShown(SelectBtn, isOwned);
    if (!isOwned)
        if (const std::int32_t* price = entryOf(Price, ModleNum)) setText(PriceText, *price);
    setShown(NoCash, false);
}

// ---------------------------------------------------------------- browsing

void CarSelections::NextCar() {
    // The old parts must be hidden before showModel changes ModleNum, or the old model would stay
    // visible beside the new one. The caller makes sure that a next model exists, as NextModleBtn
    // does.
    showParts(ModleNum, false);
    showModel(ModleNum + 1);
}

void CarSelections::PreviousCar() {
    showParts(ModleNum, false);
    showModel(ModleNum - 1);
}

void CarSelections::NextModleBtn() {
    if (ModleNum < modelCount() - 1)
        NextCar();
    else
        wrapTo(0);
}

// With 5 models, previous from model 3 shows model 2, and previous from model 0 wraps to model 4.
void CarSelections::PreviousModleBtn() {
    if (ModleNum > 0)
        PreviousCar();
    else
        wrapTo(modelCount() - 1);
}

// ---------------------------------------------------------------- owning

void CarSelections::Buy() {
    // Ownership is not tested here; CarCheck hiding the buy button for an owned model is what
    // keeps it from being paid for twice.
    const std::int32_t* price = entryOf(Price, ModleNum);
    if (!price) return;
    engine::SettingsStore& store = world().settings();
    const std::int32_t cash = Constants::Getprefs(store, Constants::Cash);
    // Strictly more coins than the price: a player holding exactly the price is refused.
    if (cash <= *price) {
        setShown(NoCash, true);
        return;
    }
    // The strict test above means at least one coin is left: at a price of 500, a player with 501
    // coins keeps 1, and one with 500 is refused.
    Constants::SetPref(store, Constants::Cash, cash - *price);
    setOwned(ModleNum);
    // The shop's coin text follows the buy at once.
    setText(MyCash, cash - *price);
    CarCheck();
}

void CarSelections::OnPress_UnlockShovel() {
    // The manager may be absent and the call at the end uses it without a test of its own, so this
    // check has to stay in front.
    if (!RewardedAdsAllowed(mediation.get(), world())) return;
    // The ad manager runs the callback on every reward event of the video it
    // keeps, also a repeated one, so each request pays once. A request the
    // network refuses (a second press while the video is on screen) leaves the
    // video on screen to pay for the earlier one.
    const std::uint64_t request = rewardRequests_.next();
    // The request number is captured by value, so each callback keeps the number of its own press
    // even after later presses have taken new ones.
    mediation->ShowRewardedVideo(RewardUserDelegate(*this, [this, request] { rewardFor(request); }));
}

void CarSelections::rewardFor(std::uint64_t request) {
    if (!rewardRequests_.pay(request)) {
        world().log().debug("Model shop: a reward already paid is ignored");
        return;
    }
    Unlock_Car();
}

// Takes no coins, and acts on the model shown now: if the player asks for the video on model 2 and
// is on model 3 when the reward comes, model 3 becomes owned.
void CarSelections::Unlock_Car() {
    setOwned(ModleNum);
    CarCheck();
}

void CarSelections::CarSelect() {
    // Stored before the menu is looked up, so the choice is kept even when no menu is there to
    // start the game. Ownership rests on CarCheck showing the select button only for an owned
    // model.
    Constants::SetPref(world().settings(), Constants::CurrentShovel, ModleNum);
    if (MainMenuHandler* menu = MainMenuHandler::Instance.get())
        menu->On_NextScene();
    else
        world().log().error(sceneLocation() + ": no main menu in the scene; the game does not start");
}
