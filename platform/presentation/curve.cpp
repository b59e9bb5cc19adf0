/*
 * Evaluates a curve given by keys in time order, using cubic Hermite segments between neighbouring
 * keys. The constructor rejects unusable keys, and evaluate relies on that: it wraps the time into
 * the key range, finds the surrounding pair and blends them.
 */
#include "curve.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine {

Curve::Curve(std::vector<CurveKey> keys, CurveWrap before, CurveWrap after)
    : keys_(std::move(keys)), before_(before), after_(after) {
    if (const std::string problem = keyProblem(keys_); !problem.empty()) throw std::invalid_argument(problem);
}

// Strictly rising times guarantee that no segment has zero width to divide by. Infinite tangents
// are allowed, as they mark steps.
std::string Curve::keyProblem(const std::vector<CurveKey>& keys) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const CurveKey& k = keys[i];
        if (!std::isfinite(k.time) || !std::isfinite(k.value))
            return "key " + std::to_string(i) + " needs a finite time and value";
        if (std::isnan(k.inTangent) || std::isnan(k.outTangent)) return "key " + std::to_string(i) + " has a tangent that is not a number";
        if (i > 0 && !(keys[i - 1].time < k.time))
            return "key " + std::to_string(i) + " must come later than key " + std::to_string(i - 1);
    }
    return {};
}

float Curve::wrapTime(float time) const {
    const float start = keys_.front().time;
    const float end = keys_.back().time;
    const float span = end - start;
    const bool beforeStart = time < start;
    // A time exactly at the last key stays there instead of looping to the start.
    if ((!beforeStart && time <= end) || span <= 0) return std::clamp(time, start, end);
    const CurveWrap wrap = beforeStart ? before_ : after_;
    if (wrap == CurveWrap::Clamp) return std::clamp(time, start, end);
    // With keys from 1 to 3, time 4.5 has offset 3.5: Loop leaves 1.5 and gives 2.5, while
    // mirroring folds 3.5 back to 0.5 and gives 1.5.
    const float offset = time - start;
    if (wrap == CurveWrap::Loop) {
        float local = std::fmod(offset, span);
        if (local < 0) local += span;
        return start + local;
    }
    float local = std::fmod(std::fabs(offset), 2 * span);
    if (local > span) local = 2 * span - local;
    return start + local;
}

float Curve::evaluateSegment(const CurveKey& a, const CurveKey& b, float time) const {
    const float d = b.time - a.time;
    // An infinite tangent holds the first value until b; in the formula it could yield NaN.
    if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return time < b.time ? a.value : b.value;
    const float s = (time - a.time) / d;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1;
    const float h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2;
    const float h11 = s3 - s2;
    return h00 * a.value + h10 * d * a.outTangent + h01 * b.value + h11 * d * b.inTangent;
}

float Curve::evaluate(float time) const {
    if (keys_.empty()) return 0;
    if (keys_.size() == 1 || !std::isfinite(time)) return keys_.front().value;
    const float t = wrapTime(time);
    if (t <= keys_.front().time) return keys_.front().value;
    if (t >= keys_.back().time) return keys_.back().value;
    // t lies strictly between the first and last key here, so both neighbours exist.
    const auto next = std::upper_bound(keys_.begin(), keys_.end(), t, [](float v, const CurveKey& k) { return v < k.time; });
    return evaluateSegment(*(next - 1), *next, t);
}

}  // namespace engine
