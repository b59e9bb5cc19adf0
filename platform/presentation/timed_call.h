#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "engine/event_list.h"
#include "engine/field_codec.h"

namespace engine {

// A call bound in scene data that fires when a playing clip or timeline passes
// a moment. Scene data: the keys of one bound call plus "time" (seconds from
// the start) and, for clip events, "clip" (the clip's name):
//   {"clip": "Walk", "time": 0.4, "target": "chaser", "component": "Enemy", "method": "FootStepPlay"}
struct TimedCall {
    std::string clip;
    float time = 0;
    EventList::Binding call;
};

// An animation event of a clip player or animator; "clip" is required.
struct ClipEvent : TimedCall {};
// A signal of a timeline; it has no "clip".
struct TimelineSignal : TimedCall {};

void readTimedCall(const nlohmann::json& j, TimedCall& out, const LoadContext& ctx, bool withClip);

template <>
struct FieldCodec<ClipEvent> {
    static void read(const nlohmann::json& j, ClipEvent& out, const LoadContext& ctx) { readTimedCall(j, out, ctx, true); }
};
template <>
struct FieldCodec<TimelineSignal> {
    static void read(const nlohmann::json& j, TimelineSignal& out, const LoadContext& ctx) { readTimedCall(j, out, ctx, false); }
};

// Calls a bound call if its target is still there.
void fire(const EventList::Binding& call);

}  // namespace engine
