/*
 * Reads a timed call from JSON by taking out its own keys, "time" and "clip", and handing what is
 * left to readBinding as an ordinary bound call.
 */
#include "timed_call.h"

#include "engine/component.h"

namespace engine {

void readTimedCall(const nlohmann::json& j, TimedCall& out, const LoadContext& ctx, bool withClip) {
    if (!j.is_object()) ctx.fail("expected a timed call {\"time\", \"target\", \"component\", \"method\"}, got " + jsonTypeName(j));
    // A copy, because keys are erased from it while the input is const.
    nlohmann::json call = j;
    LoadContext at = ctx;
    if (!j.contains("time")) ctx.fail("a timed call needs a \"time\" in seconds");
    at.location.field += ".time";
    FieldCodec<float>::read(j["time"], out.time, at);
    if (out.time < 0) at.fail("a time cannot be negative");
    call.erase("time");
    if (withClip) {
        if (!j.contains("clip")) ctx.fail("an animation event needs the \"clip\" it belongs to");
        // Starts again from ctx, as the field path already ends in ".time" and would otherwise
        // read ".time.clip" in errors.
        at = ctx;
        at.location.field += ".clip";
        FieldCodec<std::string>::read(j["clip"], out.clip, at);
        call.erase("clip");
    } else if (j.contains("clip")) {
        ctx.fail("a timeline signal has no \"clip\"");
    }
    readBinding(call, ctx, [&out](EventList::Binding binding) { out.call = std::move(binding); });
}

void fire(const EventList::Binding& call) { call.run(); }

}  // namespace engine
