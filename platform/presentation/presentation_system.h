#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/world.h"
#include "presentation/audio_clip.h"
#include "presentation/sound_at_point.h"

namespace engine {

class Animator;
class AudioListener;
class AudioSource;
class Camera;
class Canvas;
class ClipPlayer;
class EventSystem;
class ImmediateGui;
class OffscreenMarker;
class ParticleSystem;
class PresentationObserver;
class ResourceLibrary;
class TimelinePlayer;
class TweenService;

struct PresentationOptions {
    // Every *.json here is read as a resource file; empty: no resource files.
    std::filesystem::path resourceFolder;
    // The screen in pixels; (0, 0) is its bottom-left corner.
    Vec2 screenSize{1920, 1080};
    bool observe = true;

    // The resources of a scene folder: <folder>/resources.
    static PresentationOptions forSceneFolder(const std::filesystem::path& sceneFolder);
};

// The presentation layer of a world: it owns the resources, the tween
// service, the global audio listener, the sounds played at points, the UI
// event system, the immediate-mode GUI and the observer, and advances the
// state of every clip, animator, timeline, sound and particle system.
//
// Its frame step (after the routines) runs, in this order: UI pointer events,
// tweens, clip players, animators (with their look-at pass), timelines, audio
// sources, sounds at points, particle systems. Clocks: tweens, clips,
// animators, timelines and particles use scaled time (each can be switched to
// real time where it says so); audio plays in real time and holds while the
// listener is paused. Its GUI pass runs every component's immediate-mode GUI.
class PresentationSystem final : public System {
public:
    PresentationSystem(World& world, PresentationOptions options);
    ~PresentationSystem() override;

    // The layer installed in `world`, or none.
    static PresentationSystem* of(const World& world) { return world.system<PresentationSystem>(); }

    World& world() const { return world_; }
    ResourceLibrary& resources();
    TweenService& tweens();
    AudioListener& listener();
    const AudioListener& listener() const;
    void playClipAtPoint(const AudioClipRef& clip, const Vec3& position, float volume = 1);
    // The sounds at points still playing, in the order they were played.
    const std::vector<SoundAtPoint>& soundsPlayingAtPoints() const;
    EventSystem& events();
    ImmediateGui& gui();

    // The observer's lines (see internal/presentation_observer.h): on or off,
    // and to a listener instead of the world log (an empty function restores the log).
    void setObserving(bool observing);
    void setObservationListener(std::function<void(const std::string&)> listener);
    // Where the presentation components report what a player would see or
    // hear; its type is the library's own.
    PresentationObserver& observer();

    Vec2 screenSize() const;
    void setScreenSize(Vec2 size);
    // The first live camera (in the order cameras became live) whose entity is
    // tagged "MainCamera"; none when there is none.
    Camera* mainCamera() const;
    // Live canvases in the order they became live.
    const std::vector<Canvas*>& canvases() const;

    void frameStep() override;
    void guiPass() override;
    void entityActiveChanged(Entity& entity, bool active) override;

    // Elements join while they have something to advance.
    void join(ClipPlayer& player);
    void leave(ClipPlayer& player);
    // A clip player that joined is visited in the first frame step whose
    // reading of its clock (scaled or real) has reached `due`; infinity files
    // it for no visit. Filing again moves it.
    void schedule(ClipPlayer& player, double due);
    void unschedule(ClipPlayer& player);
    void join(Animator& animator);
    void leave(Animator& animator);
    void join(TimelinePlayer& timeline);
    void leave(TimelinePlayer& timeline);
    void join(AudioSource& source);
    void leave(AudioSource& source);
    void join(ParticleSystem& particles);
    void leave(ParticleSystem& particles);
    void join(Canvas& canvas);
    void leave(Canvas& canvas);
    void join(Camera& camera);
    void leave(Camera& camera);
    // Off-screen markers showing their indicator, in the order they were shown.
    void join(OffscreenMarker& marker);
    void leave(OffscreenMarker& marker);
    const std::vector<OffscreenMarker*>& shownMarkers() const;
    // Clip players with events or a fade in play (those that can fall due).
    std::size_t advancingClipPlayers() const;
    // Clip players visited in the last frame step.
    std::size_t visitedClipPlayers() const;

private:
    // The services, rosters, schedules and observer, kept out of this header
    // so that their types stay the library's own.
    struct Internals;

    void advanceClipPlayers(const Time& time);

    World& world_;
    std::unique_ptr<Internals> internals_;
};

// Registers every component type of the presentation layer under its scene name:
// ClipPlayer, Animator, TimelinePlayer, AudioSource, Canvas, UiRect, Text, Image,
// RawImage, Slider, Toggle, Button, PointerEvents, ParticleSystem, Light,
// SpriteRenderer, Renderer, Camera, OffscreenMarker, PoseMover; and the engine's
// SwitchEvents, which UI panels carry.
void registerPresentationTypes(TypeRegistry& types);

// Registers the types and adds the system to the world (once: a second call
// returns the installed system). Throws ResourceDataError when a resource
// file is bad.
PresentationSystem& installPresentation(World& world, PresentationOptions options = {});

// The view the player looks through: the main camera's transform, else that of
// an entity tagged "MainCamera" without a camera of its own; none without either.
Transform* mainCameraTransform(const World& world);

// A sound at a point in `world`: nothing when the world has no presentation
// layer or the clip is not set (an optional sound the scene left out).
void playClipAtPoint(World& world, const AudioClipRef& clip, const Vec3& position);

}  // namespace engine
