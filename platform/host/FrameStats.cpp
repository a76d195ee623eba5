#include "platform/host/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace host {

double FrameStats::percentile(double percent) const {
    if (samples_.empty()) return 0;
    std::vector<double> sorted = samples_;
    std::sort(sorted.begin(), sorted.end());
    // Nearest rank: the smallest sample with at least `percent` of them at or below it.
    auto rank = static_cast<std::size_t>(std::ceil(percent / 100.0 * double(sorted.size())));
    rank = std::clamp<std::size_t>(rank, 1, sorted.size());
    return sorted[rank - 1];
}

std::string FrameStats::summary() const {
    char line[128];
    std::snprintf(line, sizeof line, "frame_stats: median_ms=%.3f p95_ms=%.3f frames=%zu", median(),
                  p95(), count());
    return line;
}

}  // namespace host
