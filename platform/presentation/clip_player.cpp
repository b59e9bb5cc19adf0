/*
 * Moves named clips along a clock and calls the scene methods bound to moments in them. Each track
 * stores its state with the clock reading it belongs to, and sync carries it to a later one: reads
 * go through look, changes of time or speed through commit, presentation steps through advance.
 * Events passed outside a step wait in pending_. A track's generation moves at every start and
 * halt, so queued events and moves in progress can tell that their play is over. Changes then
 * refile the player through updateRoster or reschedule, because its next due reading may have
 * moved.
 */
#include "clip_player.h"

#include <algorithm>
#include <cfloat>
#include <limits>
#include <numeric>

#include "engine/entity.h"
#include "engine/world.h"
#include "presentation/internal/clip_clock.h"
#include "presentation/internal/presentation_observer.h"
#include "presentation/presentation_system.h"

namespace engine {

namespace {
bool listed(const ClipPlayer& player, std::string_view name) {
    if (player.defaultClip && player.defaultClip->name == name) return true;
    return std::any_of(player.clips.begin(), player.clips.end(), [&](const AnimationClipRef& c) { return c && c->name == name; });
}
}  // namespace

void ClipPlayer::describe(TypeBuilder<ClipPlayer>& type) {
    type.field("clips", &ClipPlayer::clips)
        .field("defaultClip", &ClipPlayer::defaultClip)
        .field("playOnEnable", &ClipPlayer::playOnEnable)
        .field("unscaledTime", &ClipPlayer::unscaledTime_)
        .field("events", &ClipPlayer::events)
        .method("Play", &ClipPlayer::PlayNamed)
        .method("PlayDefault", &ClipPlayer::PlayDefault)
        .method("Stop", &ClipPlayer::Stop)
        .check([](ClipPlayer& player, const LoadContext& ctx) {
            // Comes before the event check, whose search through the clips reads c->name without a
            // null test.
            for (std::size_t i = 0; i < player.clips.size(); ++i)
                if (!player.clips[i]) ctx.location.withField("clips[" + std::to_string(i) + "]").fail("a clip cannot be null");
            for (std::size_t i = 0; i < player.events.size(); ++i) {
                const ClipEvent& e = player.events[i];
                const DataLocation at = ctx.location.withField("events[" + std::to_string(i) + "]");
                if (!listed(player, e.clip)) at.fail("the player has no clip '" + e.clip + "'");
                // Picks the clip that will really play: an entry in clips beats a default clip of
                // the same name, and the last of several namesakes wins. buildTracks and addClip
                // settle duplicates the same way, so the time is checked against the right length.
                AnimationClipRef clip = player.defaultClip && player.defaultClip->name == e.clip ? player.defaultClip : nullptr;
                for (const auto& c : player.clips)
                    if (c->name == e.clip) clip = c;
                if (e.time > clip->length)
                    at.fail("the time " + std::to_string(e.time) + " lies after the end of '" + e.clip + "' (" + std::to_string(clip->length) + " s)");
            }
        });
}

// Only a found system is cached; while there is none, each call looks again and callers must cope
// with null.
PresentationSystem* ClipPlayer::presentation() const {
    if (!system_) system_ = PresentationSystem::of(world());
    return system_;
}

// Turns the scene's clips into tracks once. Entry points such as play and setSpeed call it too, so
// they work before onCreate has run. The default clip gets a track of its own only if no listed
// clip has its name.
void ClipPlayer::buildTracks() {
    if (built_) return;
    built_ = true;
    std::vector<AnimationClipRef> all = clips;
    if (defaultClip && std::none_of(clips.begin(), clips.end(), [&](const AnimationClipRef& c) { return c && c->name == defaultClip->name; }))
        all.push_back(defaultClip);
    for (const auto& clip : all)
        if (clip) addClip(clip);
}

// A known name keeps its track, with its speed, weight and playing state, and only the clip and
// event tables are replaced. A new name grows tracks_, which can move the array: pointers and
// references to tracks held across this call may dangle, and sync checks for that.
void ClipPlayer::addClip(AnimationClipRef clip) {
    if (!clip) return;
    Track* track = find(clip->name);
    if (!track) {
        tracks_.emplace_back();
        track = &tracks_.back();
    }
    track->clip = clip;
    track->eventTimes.clear();
    track->eventIndex.clear();
    // Sorts indices rather than the events, since pending events refer to positions in `events`.
    // If this clip's events 0, 1 and 2 have times 2, 0.5 and 2, eventTimes becomes 0.5, 2, 2 and
    // eventIndex 1, 0, 2; the stable sort keeps events of equal time in their listed order.
    std::vector<std::size_t> order(events.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return events[a].time < events[b].time; });
    for (std::size_t i : order)
        if (events[i].clip == clip->name) {
            track->eventTimes.push_back(events[i].time);
            track->eventIndex.push_back(i);
        }
    reschedule();
}

void ClipPlayer::onCreate() { buildTracks(); }

void ClipPlayer::onEnable() {
    buildTracks();
    if (playOnEnable && defaultClip) play(defaultClip->name);
}

// Queued events are dropped along with the plays they came from, so nothing passed before the
// switch-off fires after a later enable.
void ClipPlayer::onDisable() {
    for (Track& track : tracks_) halt(track);
    current_ = SIZE_MAX;
    pending_.clear();
    if (PresentationSystem* system = presentation()) system->leave(*this);
}

ClipPlayer::Track* ClipPlayer::find(std::string_view clip) {
    for (Track& track : tracks_)
        if (track.clip->name == clip) return &track;
    return nullptr;
}

const ClipPlayer::Track* ClipPlayer::find(std::string_view clip) const {
    for (const Track& track : tracks_)
        if (track.clip->name == clip) return &track;
    return nullptr;
}

const ClipPlayer::Track* ClipPlayer::findOrWarn(std::string_view clip) const {
    const Track* track = find(clip);
    if (!track) world().log().warning("'" + Component::describe() + "' has no clip '" + std::string(clip) + "'");
    return track;
}

double ClipPlayer::clockNow() const { return unscaledTime_ ? world().time().realTime : world().time().time; }

void ClipPlayer::setUnscaledTime(bool unscaled) {
    if (unscaled == unscaledTime_) return;
    PresentationSystem* system = presentation();
    if (system) system->unschedule(*this);  // it is filed by the reading of the clock it leaves
    const double before = clockNow();
    unscaledTime_ = unscaled;
    // Shifting each stamp by the gap between the clocks keeps the time not yet played. With scaled
    // time 10, real time 25 and a stamp of 9.5, the shift is 15 and the stamp becomes 24.5, still
    // half a second behind.
    const double shift = clockNow() - before;
    for (Track& track : tracks_) track.stamp += shift;
    reschedule();
}

// Stamping the track with the current reading makes its first move cover only time from here on.
// The new generation cuts off events still queued from an earlier play.
void ClipPlayer::start(Track& track) {
    clip_clock::start(track.clock, track.clip->length, track.clip->wrap);
    track.stamp = clockNow();
    track.playing = true;
    ++track.generation;
}

// Const because sync and look use it as well, on the mutable tracks or on a copy. The generation
// moves even for a track that was not playing; speed is left alone, so it carries over to the next
// play.
void ClipPlayer::halt(Track& track) const {
    ++track.generation;
    track.playing = false;
    track.weight = 0;
    track.fadeRate = 0;
    track.clock.time = 0;
}

void ClipPlayer::fade(Track& track, float delta) const {
    track.weight += track.fadeRate * delta;
    if (track.fadeRate > 0 && track.weight >= 1) {
        track.weight = 1;
        track.fadeRate = 0;
    } else if (track.fadeRate < 0 && track.weight <= 0) {
        halt(track);
    }
}

// A playing track with neither events nor a fade needs no visits, because look brings it up to the
// clock when somebody reads it.
bool ClipPlayer::needsSteps() const {
    return std::any_of(tracks_.begin(), tracks_.end(), [](const Track& t) { return t.playing && (!t.eventTimes.empty() || t.fadeRate != 0); });
}

// Joining or leaving has to come before reschedule, which does nothing for a player that is not on
// the roster.
void ClipPlayer::updateRoster() {
    PresentationSystem* system = presentation();
    if (!system) return;
    if (needsSteps() && isActiveAndEnabled())
        system->join(*this);
    else
        system->leave(*this);
    reschedule();
}

void ClipPlayer::sync(std::size_t index, Passing passing, double now) const {
    Track& track = tracks_[index];
    if (!track.playing) return;
    // Subtracts in double and narrows only the difference, so short steps stay exact even at large
    // clock readings. The stamp is moved even when the clock stood still or went back, and then
    // the track itself does not move.
    const auto delta = static_cast<float>(now - track.stamp);
    track.stamp = now;
    if (delta <= 0) return;
    // A fired call may add a clip, which can move the array, or restart or stop this very track.
    // The array's address and the generation are noted here so that both cases can be recognised
    // afterwards.
    const Track* base = tracks_.data();
    const std::uint32_t generation = track.generation;
    const std::size_t deferredFrom = pending_.size();
    const auto times = passing == Passing::Ignore ? std::span<const float>() : std::span<const float>(track.eventTimes);
    const bool stillPlaying = clip_clock::advance(track.clock, delta, times, [&](std::size_t i) {
        // Deferred events are queued with a placeholder generation, because the end of this move
        // may still halt the track and change it.
        if (passing == Passing::Defer) {
            pending_.push_back({index, tracks_[index].eventIndex[i], 0});
            return true;
        }
        fire(events[tracks_[index].eventIndex[i]].call);
        return tracks_.data() == base && tracks_[index].generation == generation && tracks_[index].playing && !destroyRequested();
    });
    // Past this point `track` may dangle or belong to a new play, and the old delta must not fade
    // or halt that one.
    if (tracks_.data() != base || tracks_[index].generation != generation) return;
    Track& after = tracks_[index];
    if (!stillPlaying)
        halt(after);
    else if (after.fadeRate != 0)
        fade(after, delta);
    // Stamps the queued events with the generation after any halt above. If a clip at generation 4
    // ends in this move, halt makes it 5 and its events carry 5, so firePending still accepts
    // them.
    for (std::size_t i = deferredFrom; i < pending_.size(); ++i) pending_[i].generation = after.generation;
}

// Without a place on the roster, or without events, there is nothing to keep for a later step, so
// such tracks pass over events silently.
void ClipPlayer::commit(std::size_t index) { sync(index, watched(tracks_[index]) ? Passing::Defer : Passing::Ignore, clockNow()); }

void ClipPlayer::commitAll() {
    for (std::size_t i = 0; i < tracks_.size(); ++i) commit(i);
}

// Tracks that are not watched are really moved here, although the method is const. Ignoring events
// runs no scene method, so the reference to the track stays valid across sync.
ClipPlayer::Look ClipPlayer::look(std::size_t index) const {
    const Track& track = tracks_[index];
    if (!watched(track)) {
        sync(index, Passing::Ignore, clockNow());
        return {track.clock.time, track.weight, track.playing};
    }
    // Moving the track here would pass events that are to fire in the coming
    // presentation step, so the read works on a copy.
    const auto delta = static_cast<float>(clockNow() - track.stamp);
    if (!track.playing || delta <= 0) return {track.clock.time, track.weight, track.playing};
    Track ahead;
    ahead.clock = track.clock;
    ahead.weight = track.weight;
    ahead.fadeRate = track.fadeRate;
    ahead.playing = true;
    // Halting the copy shows a clip that has run out as stopped, with time and weight 0, before
    // the step that will halt the real track.
    if (!clip_clock::advance(ahead.clock, delta, {}, [](std::size_t) { return true; }))
        halt(ahead);
    else if (ahead.fadeRate != 0)
        fade(ahead, delta);
    return {ahead.clock.time, ahead.weight, ahead.playing};
}

void ClipPlayer::firePending(std::size_t track) {
    for (std::size_t k = 0; k < pending_.size();) {
        if (pending_[k].track != track) {
            ++k;
            continue;
        }
        // Copied and erased before the call, since the called method may itself add to pending_ or
        // clear it. k stays put because the next entry moves into its place.
        const PendingEvent due = pending_[k];
        pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(k));
        // Once a call started or stopped the clip (or asked for the player's
        // end), the rest of what it passed is dropped, as in a step's own move.
        if (tracks_[track].generation != due.generation || destroyRequested()) {
            std::erase_if(pending_, [track](const PendingEvent& p) { return p.track == track; });
            return;
        }
        // `events` is public and may have shrunk since the event was queued.
        if (due.event < events.size()) fire(events[due.event].call);
    }
}

// Turns the distance to the next event or end, measured in clip time, into a clock reading. With a
// stamp of 10, a distance of 3 and speed 2 it is 11.5, less a tiny slack.
double ClipPlayer::dueOf(const Track& track) const {
    constexpr double never = std::numeric_limits<double>::infinity();
    const double ahead = clip_clock::untilDue(track.clock, track.eventTimes);
    if (!(ahead < never)) return never;
    // The result must lie after the stamp: sync does not move a track when no time has passed, so
    // a visit at the stamp itself would achieve nothing.
    const auto afterStamp = [&track](double due) { return due > track.stamp ? due : std::nextafter(track.stamp, never); };
    if (track.clock.length <= 0) return afterStamp(track.stamp);  // a move needs the clock to move
    const double speed = std::fabs(static_cast<double>(track.clock.speed));
    // The move is worked out in floats; filing a little early only costs a
    // visit that finds nothing yet and files the player again.
    const double slack = 8 * FLT_EPSILON * (ahead + track.clock.length);
    return afterStamp(track.stamp + std::max(0.0, ahead - slack) / speed);
}

// Minus infinity makes the player due at any reading, which fades and still valid queued events
// need. Queued events of an outdated generation do not count, and neither do playing tracks
// without events.
double ClipPlayer::nextDue() const {
    constexpr double never = std::numeric_limits<double>::infinity();
    for (const PendingEvent& p : pending_)
        if (tracks_[p.track].generation == p.generation) return -never;
    double due = never;
    for (const Track& track : tracks_) {
        if (!track.playing) continue;
        if (track.fadeRate != 0) return -never;
        if (!track.eventTimes.empty()) due = std::min(due, dueOf(track));
    }
    return due;
}

void ClipPlayer::reschedule() {
    if (!slot_.joined()) return;
    if (PresentationSystem* system = presentation()) system->schedule(*this, nextDue());
}

bool ClipPlayer::play(std::string_view clip) {
    buildTracks();
    Track* target = find(clip);
    if (!target) {
        findOrWarn(clip);
        return false;
    }
    if (!isActiveAndEnabled()) {
        world().log().warning("'" + Component::describe() + "' cannot play '" + std::string(clip) + "': it is switched off");
        return false;
    }
    // Halting the others, and starting the target anew, changes their generations, so events they
    // had queued are dropped rather than fired.
    for (Track& track : tracks_)
        if (&track != target) halt(track);
    start(*target);
    target->weight = 1;
    target->fadeRate = 0;
    current_ = static_cast<std::size_t>(target - tracks_.data());
    updateRoster();
    if (PresentationSystem* system = presentation()) system->observer().clipPlayed(entity(), clip);
    return true;
}

bool ClipPlayer::playDefault() {
    if (!defaultClip) {
        world().log().warning("'" + Component::describe() + "' has no default clip to play");
        return false;
    }
    return play(defaultClip->name);
}

bool ClipPlayer::crossFade(std::string_view clip, float seconds) {
    buildTracks();
    Track* target = find(clip);
    if (!target) {
        findOrWarn(clip);
        return false;
    }
    // Also keeps the divisions by seconds below from dividing by zero.
    if (seconds <= 0) return play(clip);
    if (!isActiveAndEnabled()) {
        world().log().warning("'" + Component::describe() + "' cannot cross-fade to '" + std::string(clip) + "': it is switched off");
        return false;
    }
    // Weights and playing states must be current before the rates are derived from them; a track
    // may end or fade out right here. Events are only queued, no method is called, so `target`
    // stays valid.
    commitAll();
    const std::size_t index = static_cast<std::size_t>(target - tracks_.data());
    if (index == current_ && target->playing) {
        reschedule();
        return true;
    }
    if (!target->playing) {
        start(*target);
        target->weight = 0;
    }
    // A target that is still fading out turns round from where it is. At weight 0.4 and over 2
    // seconds it rises by 0.3 a second, while another track at 0.6 falls by 0.3, so both arrive
    // together.
    target->fadeRate = (1.0f - target->weight) / seconds;
    for (Track& track : tracks_)
        if (&track != target && track.playing) track.fadeRate = -track.weight / seconds;
    current_ = index;
    updateRoster();
    if (PresentationSystem* system = presentation()) system->observer().clipCrossFaded(entity(), clip, seconds);
    return true;
}

void ClipPlayer::stop() {
    for (Track& track : tracks_) halt(track);
    current_ = SIZE_MAX;
    updateRoster();
}

void ClipPlayer::stop(std::string_view clip) {
    if (Track* track = find(clip)) {
        halt(*track);
        if (current_ == static_cast<std::size_t>(track - tracks_.data())) current_ = SIZE_MAX;
        updateRoster();
    } else {
        findOrWarn(clip);
    }
}

bool ClipPlayer::anyPlaying() const {
    bool playing = false;
    // look stands left of the || so that it runs for each track, even once a playing one is found.
    for (std::size_t i = 0; i < tracks_.size(); ++i) playing = look(i).playing || playing;
    return playing;
}

bool ClipPlayer::isPlaying() const { return anyPlaying(); }

bool ClipPlayer::isPlaying(std::string_view clip) const {
    const Track* track = find(clip);
    if (!track) return false;
    return look(static_cast<std::size_t>(track - tracks_.data())).playing;
}

bool ClipPlayer::hasClip(std::string_view clip) const { return find(clip) != nullptr || listed(*this, clip); }

// Tracks are asked first, so a clip replaced through addClip reports its new length; the scene
// fields serve calls made before the tracks are built.
float ClipPlayer::length(std::string_view clip) const {
    if (const Track* track = find(clip)) return track->clip->length;
    if (defaultClip && defaultClip->name == clip) return defaultClip->length;
    for (const auto& c : clips)
        if (c && c->name == clip) return c->length;
    findOrWarn(clip);
    return 0;
}

float ClipPlayer::time(std::string_view clip) const {
    const Track* track = findOrWarn(clip);
    if (!track) return 0;
    return look(static_cast<std::size_t>(track - tracks_.data())).time;
}

void ClipPlayer::setTime(std::string_view clip, float seconds) {
    if (Track* track = find(clip)) {
        // Events up to the old time are queued before the jump; those jumped over do not fire.
        // Marking the clock fresh lets an event exactly at the new time fire on the next move.
        commit(static_cast<std::size_t>(track - tracks_.data()));
        track->clock.time = std::clamp(seconds, 0.0f, track->clip->length);
        track->clock.fresh = true;
        reschedule();
    } else {
        findOrWarn(clip);
    }
}

float ClipPlayer::speed(std::string_view clip) const {
    const Track* track = findOrWarn(clip);
    return track ? track->clock.speed : 1.0f;
}

void ClipPlayer::setSpeed(std::string_view clip, float speed) {
    buildTracks();
    if (Track* track = find(clip)) {
        // Time already elapsed has to be played at the old speed. Without this, 2 seconds run at
        // speed 1 would count as 6 after a change to speed 3.
        commit(static_cast<std::size_t>(track - tracks_.data()));
        track->clock.speed = std::isfinite(speed) ? speed : 1.0f;
        reschedule();
    } else {
        findOrWarn(clip);
    }
}

float ClipPlayer::weight(std::string_view clip) const {
    const Track* track = findOrWarn(clip);
    if (!track) return 0;
    return look(static_cast<std::size_t>(track - tracks_.data())).weight;
}

std::string_view ClipPlayer::currentClip() const {
    // Covers SIZE_MAX, the mark for no current clip, as well.
    if (current_ >= tracks_.size()) return {};
    if (!look(current_).playing) return {};
    return tracks_[current_].clip->name;
}

// Queued events go before the track's own move because they were passed earlier. The loop uses
// indices and rereads the size, since a called method may add tracks.
void ClipPlayer::advance(double scaledNow, double realNow) {
    for (std::size_t i = 0; i < tracks_.size() && !destroyRequested(); ++i) {
        firePending(i);
        // An event may have switched the clock: each track reads the one it runs on now.
        if (!destroyRequested()) sync(i, Passing::Fire, unscaledTime_ ? realNow : scaledNow);
    }
    pending_.clear();
    if (!needsSteps() || destroyRequested())
        updateRoster();
    else
        reschedule();
}

}  // namespace engine
