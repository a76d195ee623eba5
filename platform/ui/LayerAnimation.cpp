/*
 * Evaluates an animation as a function of time, without a clock or stored progress. valueAt()
 * clamps the time to activeDuration(), folds it into one cycle, runs it through the timing
 * function and interpolates between the values. The delay is not counted here, so callers pass
 * time measured from after it.
 */
#include "platform/ui/LayerAnimation.h"

#include <algorithm>
#include <cmath>

namespace ui {
namespace {

// Components absent from the shorter vector count as 0, so mismatched lengths are not read out of
// range.
std::vector<double> mix(const std::vector<double>& from, const std::vector<double>& to, double t) {
    std::vector<double> out(std::max(from.size(), to.size()), 0.0);
    for (std::size_t i = 0; i < out.size(); ++i) {
        double a = i < from.size() ? from[i] : 0;
        double b = i < to.size() ? to[i] : 0;
        out[i] = a + (b - a) * t;
    }
    return out;
}

}  // namespace

LayerAnimation LayerAnimation::basic(std::string keyPath, std::vector<double> from,
                                     std::vector<double> to, double duration) {
    LayerAnimation a;
    a.keyPath = std::move(keyPath);
    a.values = {std::move(from), std::move(to)};
    a.duration = duration;
    return a;
}

LayerAnimation LayerAnimation::keyframes(std::string keyPath,
                                         std::vector<std::vector<double>> values,
                                         std::vector<double> keyTimes, double duration) {
    LayerAnimation a;
    a.keyPath = std::move(keyPath);
    a.values = std::move(values);
    a.keyTimes = std::move(keyTimes);
    a.duration = duration;
    return a;
}

// With duration 2, autoreverses and repeatCount 1.5, a cycle lasts 4 seconds and the whole run 6.
double LayerAnimation::activeDuration() const {
    double cycle = std::max(duration, 0.0) * (autoreverses ? 2 : 1);
    double repeats = repeatCount <= 0 ? 1 : repeatCount;
    if (std::isinf(repeats)) return std::numeric_limits<double>::infinity();
    return cycle * repeats;
}

std::vector<double> LayerAnimation::valueAt(double localTime) const {
    if (values.empty()) return {};
    if (values.size() == 1 || duration <= 0) return values.back();
    double cycle = duration * (autoreverses ? 2 : 1);
    double total = activeDuration();
    double t = std::clamp(localTime, 0.0, total);
    double position = t / cycle;
    double whole = std::floor(position);
    double frac = position - whole;
    // At the very end of a whole cycle, show the cycle's end rather than its start.
    if (frac == 0 && t > 0 && t >= total) frac = 1;
    double inCycle = frac * cycle;
    // Folds the way back onto the way out: with duration 1, 1.5 seconds into the cycle reads as
    // 0.5, and the cycle's end at 2 reads as 0, the first value.
    if (autoreverses && inCycle > duration) inCycle = 2 * duration - inCycle;
    double progress = timing.evaluate(inCycle / duration, duration);

    // progress is not clamped on this path, so a timing curve that overshoots carries the value
    // past its ends; key frames below are clamped to 0...1.
    if (values.size() == 2 && keyTimes.empty()) return mix(values[0], values[1], progress);

    // Key frames: find the segment for the (clamped) progress.
    std::size_t n = values.size();
    // Key times count only when there is one per value; otherwise spacing is even, so the third of
    // five values sits at 0.5. At least two values remain here, so n - 1 is not zero.
    auto timeOf = [&](std::size_t i) {
        if (keyTimes.size() == n) return keyTimes[i];
        return static_cast<double>(i) / static_cast<double>(n - 1);
    };
    double p = std::clamp(progress, 0.0, 1.0);
    if (p <= timeOf(0)) return values.front();
    for (std::size_t i = 1; i < n; ++i) {
        double t0 = timeOf(i - 1);
        double t1 = timeOf(i);
        // Two equal key times make a jump: with times 0, 0.5, 0.5, 1, progress 0.5 gives the
        // second value, and 0.6 is already a fifth of the way from the third to the fourth.
        if (p <= t1) {
            double span = t1 - t0;
            return span <= 0 ? values[i] : mix(values[i - 1], values[i], (p - t0) / span);
        }
    }
    return values.back();
}

}  // namespace ui
