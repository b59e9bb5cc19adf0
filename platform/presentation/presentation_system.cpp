#include "presentation_system.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/entity.h"
#include "presentation/button.h"
#include "presentation/camera.h"
#include "presentation/image.h"
#include "presentation/light.h"
#include "presentation/pointer_events.h"
#include "presentation/pose_mover.h"
#include "presentation/raw_image.h"
#include "presentation/renderer.h"
#include "presentation/slider.h"
#include "presentation/sprite_renderer.h"
#include "presentation/text.h"
#include "presentation/toggle.h"
#include "presentation/ui_rect.h"

namespace engine {

PresentationOptions PresentationOptions::forSceneFolder(const std::filesystem::path& sceneFolder) {
    PresentationOptions options;
    options.resourceFolder = sceneFolder / "resources";
    return options;
}

PresentationSystem::PresentationSystem(World& world, PresentationOptions options)
    : world_(world),
      observer_(world.log()),
      tweens_(world.time()),
      events_(*this),
      gui_(world.log()),
      screenSize_(options.screenSize) {
    if (!options.resourceFolder.empty()) resources_.loadFolder(options.resourceFolder);
    observer_.setEnabled(options.observe);
    world.setClickHandler(&events_);
}

PresentationSystem::~PresentationSystem() = default;

void PresentationSystem::setScreenSize(Vec2 size) {
    if (size.x > 0 && size.y > 0 && std::isfinite(size.x) && std::isfinite(size.y)) screenSize_ = size;
}

Camera* PresentationSystem::mainCamera() const {
    for (Camera* camera : cameras_.entries())
        if (camera && camera->entity().hasTag("MainCamera") && camera->isActiveAndEnabled()) return camera;
    return nullptr;
}

void PresentationSystem::playClipAtPoint(const AudioClipRef& clip, const Vec3& position, float volume) {
    if (!clip) {
        world_.log().warning("A sound at a point was asked for without a clip");
        return;
    }
    soundsAtPoints_.play(clip, position, volume);
    observer_.soundAtPoint(clip->name, position);
}

void PresentationSystem::frameStep() {
    const Time& time = world_.time();
    const auto scaled = static_cast<float>(time.delta);
    const auto real = static_cast<float>(time.unscaledDelta);
    const float audio = listener_.paused() ? 0.0f : real;
    const std::uint64_t frame = time.frame;
    events_.process(world_.input());
    tweens_.advance(time.delta, time.unscaledDelta, frame);
    advanceClipPlayers(time);
    animators_.forEach([&](Animator& a) { a.advance(scaled, real, frame); });
    timelines_.forEach([&](TimelinePlayer& t) { t.advance(scaled, real, frame); });
    audioSources_.forEach([&](AudioSource& s) { s.advance(audio, frame); });
    soundsAtPoints_.advance(audio);
    particles_.forEach([&](ParticleSystem& p) { p.advance(scaled, frame); });
}

// Only the players due now are visited, in the order they joined (the order
// in which every joined player would be advanced), so that events of
// several players in one frame fire in that order.
void PresentationSystem::advanceClipPlayers(const Time& time) {
    dueNow_.clear();
    const auto take = [this](ClipPlayer& player) { dueNow_.push_back(player.slot_.index); };
    scaledDue_.takeDue(time.time, take);
    realDue_.takeDue(time.realTime, take);
    std::sort(dueNow_.begin(), dueNow_.end());
    visitedClipPlayers_ = dueNow_.size();
    for (const std::size_t place : dueNow_)
        if (ClipPlayer* player = clipPlayers_.at(place)) player->advance(time.time, time.realTime);
    clipPlayers_.compact();
}

void PresentationSystem::guiPass() {
    gui_.beginPass(screenSize_);
    world_.forEachGuiComponent([this](Component& c) { c.onGui(gui_); });
    gui_.endPass();
}

void PresentationSystem::entityActiveChanged(Entity& entity, bool active) {
    if (entity.component<UiRect>() || entity.component<Canvas>()) observer_.panelSwitched(entity, active);
}

void PresentationSystem::join(ClipPlayer& player) { clipPlayers_.join(player); }

void PresentationSystem::leave(ClipPlayer& player) {
    clipPlayers_.leave(player);
    unschedule(player);
}

void PresentationSystem::schedule(ClipPlayer& player, double due) {
    if (!player.slot_.joined() || !(due < std::numeric_limits<double>::infinity())) {
        unschedule(player);
        return;
    }
    (player.unscaledTime() ? scaledDue_ : realDue_).unfile(player);
    (player.unscaledTime() ? realDue_ : scaledDue_).file(player, due);
}

void PresentationSystem::unschedule(ClipPlayer& player) {
    scaledDue_.unfile(player);
    realDue_.unfile(player);
}

void PresentationSystem::join(Animator& animator) { animators_.join(animator); }
void PresentationSystem::leave(Animator& animator) { animators_.leave(animator); }
void PresentationSystem::join(TimelinePlayer& timeline) { timelines_.join(timeline); }
void PresentationSystem::leave(TimelinePlayer& timeline) { timelines_.leave(timeline); }
void PresentationSystem::join(AudioSource& source) { audioSources_.join(source); }
void PresentationSystem::leave(AudioSource& source) { audioSources_.leave(source); }
void PresentationSystem::join(ParticleSystem& particles) { particles_.join(particles); }
void PresentationSystem::leave(ParticleSystem& particles) { particles_.leave(particles); }
void PresentationSystem::join(Canvas& canvas) { canvases_.join(canvas); }
void PresentationSystem::leave(Canvas& canvas) { canvases_.leave(canvas); }
void PresentationSystem::join(Camera& camera) { cameras_.join(camera); }
void PresentationSystem::leave(Camera& camera) { cameras_.leave(camera); }

void PresentationSystem::join(OffscreenMarker& marker) {
    if (marker.slot_.joined()) return;
    markers_.join(marker);
    observer_.markerSwitched(marker.entity(), true);
}

// Nothing walks the markers, so the list closes its gap at once.
void PresentationSystem::leave(OffscreenMarker& marker) {
    if (!marker.slot_.joined()) return;
    markers_.leave(marker);
    markers_.compact();
    observer_.markerSwitched(marker.entity(), false);
}

namespace {
template <class T>
void addType(TypeRegistry& types, const char* name) {
    if (!types.find(name)) types.add<T>(name);
}
}  // namespace

void registerPresentationTypes(TypeRegistry& types) {
    addType<ClipPlayer>(types, "ClipPlayer");
    addType<Animator>(types, "Animator");
    addType<TimelinePlayer>(types, "TimelinePlayer");
    addType<AudioSource>(types, "AudioSource");
    addType<Canvas>(types, "Canvas");
    addType<UiRect>(types, "UiRect");
    addType<Text>(types, "Text");
    addType<Image>(types, "Image");
    addType<RawImage>(types, "RawImage");
    addType<Slider>(types, "Slider");
    addType<Toggle>(types, "Toggle");
    addType<Button>(types, "Button");
    addType<PointerEvents>(types, "PointerEvents");
    addType<ParticleSystem>(types, "ParticleSystem");
    addType<Light>(types, "Light");
    addType<SpriteRenderer>(types, "SpriteRenderer");
    addType<Renderer>(types, "Renderer");
    addType<Camera>(types, "Camera");
    addType<OffscreenMarker>(types, "OffscreenMarker");
    addType<PoseMover>(types, "PoseMover");
}

PresentationSystem& installPresentation(World& world, PresentationOptions options) {
    if (PresentationSystem* installed = PresentationSystem::of(world)) return *installed;
    registerPresentationTypes(world.types());
    return world.addSystem(std::make_unique<PresentationSystem>(world, std::move(options)));
}

Transform* mainCameraTransform(const World& world) {
    if (const PresentationSystem* presentation = PresentationSystem::of(world))
        if (Camera* camera = presentation->mainCamera()) return &camera->transform();
    Entity* tagged = world.findByTag("MainCamera");
    return tagged ? &tagged->transform() : nullptr;
}

void playClipAtPoint(World& world, const AudioClipRef& clip, const Vec3& position) {
    if (!clip) return;
    if (PresentationSystem* presentation = PresentationSystem::of(world)) presentation->playClipAtPoint(clip, position);
}

}  // namespace engine
