/*
 * Holds the state of a world's presentation layer and advances it once per frame step. Components
 * join a roster for their type and leave it again; frameStep() walks the rosters that have
 * something to advance in a fixed order, while cameras, canvases and markers are listed here for
 * lookup. Clip players differ: they also file a due time through schedule(), and a step visits
 * just those whose time has come. installPresentation() registers the component types and adds one
 * system per world, and the free functions at the end reach that system through the world and cope
 * with its absence.
 */
#include "presentation_system.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/entity.h"
#include "engine/switch_events.h"
#include "presentation/animator.h"
#include "presentation/audio_listener.h"
#include "presentation/audio_source.h"
#include "presentation/button.h"
#include "presentation/camera.h"
#include "presentation/canvas.h"
#include "presentation/clip_player.h"
#include "presentation/event_system.h"
#include "presentation/image.h"
#include "presentation/immediate_gui.h"
#include "presentation/internal/due_schedule.h"
#include "presentation/internal/presentation_observer.h"
#include "presentation/internal/sounds_at_points.h"
#include "presentation/internal/step_roster.h"
#include "presentation/light.h"
#include "presentation/offscreen_marker.h"
#include "presentation/particle_system.h"
#include "presentation/pointer_events.h"
#include "presentation/pose_mover.h"
#include "presentation/raw_image.h"
#include "presentation/renderer.h"
#include "presentation/resource_library.h"
#include "presentation/slider.h"
#include "presentation/sprite_renderer.h"
#include "presentation/text.h"
#include "presentation/timeline_player.h"
#include "presentation/toggle.h"
#include "presentation/tween_service.h"
#include "presentation/ui_rect.h"

namespace engine {

PresentationOptions PresentationOptions::forSceneFolder(const std::filesystem::path& sceneFolder) {
    PresentationOptions options;
    options.resourceFolder = sceneFolder / "resources";
    return options;
}

struct PresentationSystem::Internals {
    // EventSystem is handed a system whose internals_ is not set until this constructor has
    // returned, so its own constructor must not call accessors such as screenSize().
    Internals(PresentationSystem& system, World& world, const PresentationOptions& options)
        : observer(world.log()), tweens(world.time()), events(system), gui(world.log()), screenSize(options.screenSize) {}

    ResourceLibrary resources;
    PresentationObserver observer;
    TweenService tweens;
    AudioListener listener;
    SoundsAtPoints soundsAtPoints;
    EventSystem events;
    ImmediateGui gui;
    Vec2 screenSize;
    StepRoster<ClipPlayer, &ClipPlayer::slot_> clipPlayers;  // in the order they joined: the order of visits
    // Both schedules keep their bookkeeping in the player's one due_ member, so a player may be
    // filed in just one of them at a time; schedule() sees to that.
    DueSchedule<ClipPlayer, &ClipPlayer::due_> scaledDue;
    DueSchedule<ClipPlayer, &ClipPlayer::due_> realDue;
    std::vector<std::size_t> dueNow;  // roster places of the players due in this frame step
    std::size_t visitedClipPlayers = 0;
    StepRoster<Animator, &Animator::slot_> animators;
    StepRoster<TimelinePlayer, &TimelinePlayer::slot_> timelines;
    StepRoster<AudioSource, &AudioSource::slot_> audioSources;
    StepRoster<ParticleSystem, &ParticleSystem::slot_> particles;
    StepRoster<Canvas, &Canvas::slot_> canvases;
    StepRoster<Camera, &Camera::slot_> cameras;
    StepRoster<OffscreenMarker, &OffscreenMarker::slot_> markers;
};

PresentationSystem::PresentationSystem(World& world, PresentationOptions options)
    : world_(world), internals_(std::make_unique<Internals>(*this, world, options)) {
    // Loading comes before the world gets the click handler: a bad resource file throws here, and
    // the world is then not left with a pointer into destroyed internals.
    if (!options.resourceFolder.empty()) internals_->resources.loadFolder(options.resourceFolder);
    internals_->observer.setEnabled(options.observe);
    world.setClickHandler(&internals_->events);
}

// Defaulted here and not in the header because unique_ptr needs the complete Internals to delete
// it.
PresentationSystem::~PresentationSystem() = default;

ResourceLibrary& PresentationSystem::resources() { return internals_->resources; }
TweenService& PresentationSystem::tweens() { return internals_->tweens; }
AudioListener& PresentationSystem::listener() { return internals_->listener; }
const AudioListener& PresentationSystem::listener() const { return internals_->listener; }
const std::vector<SoundAtPoint>& PresentationSystem::soundsPlayingAtPoints() const { return internals_->soundsAtPoints.playing(); }
EventSystem& PresentationSystem::events() { return internals_->events; }
ImmediateGui& PresentationSystem::gui() { return internals_->gui; }
void PresentationSystem::setObserving(bool observing) { internals_->observer.setEnabled(observing); }
void PresentationSystem::setObservationListener(std::function<void(const std::string&)> listener) {
    internals_->observer.setListener(std::move(listener));
}
PresentationObserver& PresentationSystem::observer() { return internals_->observer; }
Vec2 PresentationSystem::screenSize() const { return internals_->screenSize; }
const std::vector<Canvas*>& PresentationSystem::canvases() const { return internals_->canvases.entries(); }
const std::vector<OffscreenMarker*>& PresentationSystem::shownMarkers() const { return internals_->markers.entries(); }
std::size_t PresentationSystem::advancingClipPlayers() const { return internals_->clipPlayers.size(); }
std::size_t PresentationSystem::visitedClipPlayers() const { return internals_->visitedClipPlayers; }

// A size with a zero, negative, NaN or infinite side is dropped without a message and the last
// size stays in force.
void PresentationSystem::setScreenSize(Vec2 size) {
    if (size.x > 0 && size.y > 0 && std::isfinite(size.x) && std::isfinite(size.y)) internals_->screenSize = size;
}

Camera* PresentationSystem::mainCamera() const {
    // Entries are tested for null because leaving a roster can open a gap that lasts until it is
    // compacted. A tagged camera that is disabled is passed over for the next one.
    for (Camera* camera : internals_->cameras.entries())
        if (camera && camera->entity().hasTag("MainCamera") && camera->isActiveAndEnabled()) return camera;
    return nullptr;
}

void PresentationSystem::playClipAtPoint(const AudioClipRef& clip, const Vec3& position, float volume) {
    if (!clip) {
        world_.log().warning("A sound at a point was asked for without a clip");
        return;
    }
    internals_->soundsAtPoints.play(clip, position, volume);
    internals_->observer.soundAtPoint(clip->name, position);
}

void PresentationSystem::frameStep() {
    Internals& in = *internals_;
    const Time& time = world_.time();
    const auto scaled = static_cast<float>(time.delta);
    const auto real = static_cast<float>(time.unscaledDelta);
    // One reading of the pause serves all audio in this step. It is taken before the UI events
    // run, so a pause set by a click changes this delta from the next step on.
    const float audio = in.listener.paused() ? 0.0f : real;
    const std::uint64_t frame = time.frame;
    in.events.process(world_.input());
    in.tweens.advance(time.delta, time.unscaledDelta, frame);
    // Clip players get absolute clock readings, since they are visited only when due and a single
    // frame's delta would miss the time between visits.
    advanceClipPlayers(time);
    in.animators.forEach([&](Animator& a) { a.advance(scaled, real, frame); });
    in.timelines.forEach([&](TimelinePlayer& t) { t.advance(scaled, real, frame); });
    in.audioSources.forEach([&](AudioSource& s) { s.advance(audio, frame); });
    in.soundsAtPoints.advance(audio);
    in.particles.forEach([&](ParticleSystem& p) { p.advance(scaled, frame); });
}

// Only the players due now are visited, in the order they joined (the order
// in which every joined player would be advanced), so that events of
// several players in one frame fire in that order.
void PresentationSystem::advanceClipPlayers(const Time& time) {
    Internals& in = *internals_;
    in.dueNow.clear();
    // Places are collected first and the players advanced afterwards, so a player that files a new
    // due time while it advances changes the schedules and not the list being walked.
    const auto take = [&in](ClipPlayer& player) { in.dueNow.push_back(player.slot_.index); };
    in.scaledDue.takeDue(time.time, take);
    in.realDue.takeDue(time.realTime, take);
    // The two schedules deliver one after the other, so sorting by place restores the joining
    // order: scaled players at 1 and 4 and a real-time one at 2 run as 1, 2, 4.
    std::sort(in.dueNow.begin(), in.dueNow.end());
    in.visitedClipPlayers = in.dueNow.size();
    // Each place is looked up at its turn because an event of an earlier player can make a later
    // one leave; the null test then skips that visit.
    for (const std::size_t place : in.dueNow)
        if (ClipPlayer* player = in.clipPlayers.at(place)) player->advance(time.time, time.realTime);
    // Compacting waits for the end of the loop: closing gaps earlier would move players to other
    // places and leave the rest of dueNow pointing at the wrong ones.
    in.clipPlayers.compact();
}

void PresentationSystem::guiPass() {
    ImmediateGui& gui = internals_->gui;
    gui.beginPass(internals_->screenSize);
    world_.forEachGuiComponent([&gui](Component& c) { c.onGui(gui); });
    gui.endPass();
}

void PresentationSystem::entityActiveChanged(Entity& entity, bool active) {
    if (entity.component<UiRect>() || entity.component<Canvas>()) internals_->observer.panelSwitched(entity, active);
}

void PresentationSystem::join(ClipPlayer& player) { internals_->clipPlayers.join(player); }

void PresentationSystem::leave(ClipPlayer& player) {
    internals_->clipPlayers.leave(player);
    // Without this a schedule would still hold a player that has left, and takeDue() could hand it
    // over later.
    unschedule(player);
}

// Files the player under the clock it uses now and removes it from the other, so after a change of
// clock this has to be called again. The test is written as !(due < infinity) so that NaN is
// turned away along with infinity. A time already past is accepted and falls due at the next
// reading.
void PresentationSystem::schedule(ClipPlayer& player, double due) {
    if (!player.slot_.joined() || !(due < std::numeric_limits<double>::infinity())) {
        unschedule(player);
        return;
    }
    auto& scaledDue = internals_->scaledDue;
    auto& realDue = internals_->realDue;
    (player.unscaledTime() ? scaledDue : realDue).unfile(player);
    (player.unscaledTime() ? realDue : scaledDue).file(player, due);
}

// Clears both clocks without asking which one holds the player, so unfile() has to accept a player
// that is not filed.
void PresentationSystem::unschedule(ClipPlayer& player) {
    internals_->scaledDue.unfile(player);
    internals_->realDue.unfile(player);
}

void PresentationSystem::join(Animator& animator) { internals_->animators.join(animator); }
void PresentationSystem::leave(Animator& animator) { internals_->animators.leave(animator); }
void PresentationSystem::join(TimelinePlayer& timeline) { internals_->timelines.join(timeline); }
void PresentationSystem::leave(TimelinePlayer& timeline) { internals_->timelines.leave(timeline); }
void PresentationSystem::join(AudioSource& source) { internals_->audioSources.join(source); }
void PresentationSystem::leave(AudioSource& source) { internals_->audioSources.leave(source); }
void PresentationSystem::join(ParticleSystem& particles) { internals_->particles.join(particles); }
void PresentationSystem::leave(ParticleSystem& particles) { internals_->particles.leave(particles); }
void PresentationSystem::join(Canvas& canvas) { internals_->canvases.join(canvas); }
void PresentationSystem::leave(Canvas& canvas) { internals_->canvases.leave(canvas); }
void PresentationSystem::join(Camera& camera) { internals_->cameras.join(camera); }
void PresentationSystem::leave(Camera& camera) { internals_->cameras.leave(camera); }

void PresentationSystem::join(OffscreenMarker& marker) {
    // Keeps a repeated call from reporting the same marker as switched on twice.
    if (marker.slot_.joined()) return;
    internals_->markers.join(marker);
    internals_->observer.markerSwitched(marker.entity(), true);
}

// Nothing walks the markers, so the list closes its gap at once.
void PresentationSystem::leave(OffscreenMarker& marker) {
    if (!marker.slot_.joined()) return;
    internals_->markers.leave(marker);
    internals_->markers.compact();
    internals_->observer.markerSwitched(marker.entity(), false);
}

namespace {
// A name already registered keeps its type, so running the registration again on the same registry
// adds nothing.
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
    addType<SwitchEvents>(types, "SwitchEvents");
}

// A second call ignores its options, the resource folder included. The types are registered before
// the system is built, so when a bad resource file makes the constructor throw, the types stay
// registered while the world has no system, and a later call can try again.
PresentationSystem& installPresentation(World& world, PresentationOptions options) {
    if (PresentationSystem* installed = PresentationSystem::of(world)) return *installed;
    registerPresentationTypes(world.types());
    return world.addSystem(std::make_unique<PresentationSystem>(world, std::move(options)));
}

// The tag lookup serves both a world without the layer and one whose layer has no live main
// camera.
Transform* mainCameraTransform(const World& world) {
    if (const PresentationSystem* presentation = PresentationSystem::of(world))
        if (Camera* camera = presentation->mainCamera()) return &camera->transform();
    Entity* tagged = world.findByTag("MainCamera");
    return tagged ? &tagged->transform() : nullptr;
}

void playClipAtPoint(World& world, const AudioClipRef& clip, const Vec3& position) {
    // Stopping here keeps an unset clip from reaching the member function, which would log a
    // warning for it.
    if (!clip) return;
    if (PresentationSystem* presentation = PresentationSystem::of(world)) presentation->playClipAtPoint(clip, position);
}

}  // namespace engine
