#pragma once

// Collects how long each rendered frame took on the CPU (tick, layout, display list, drawing and
// waiting for the GPU to finish) and summarises them as the line the hosts print with
// --frame-stats. Measuring is left to the hosts.

#include <string>
#include <vector>

namespace host {

class FrameStats {
public:
    void add(double milliseconds) { samples_.push_back(milliseconds); }
    std::size_t count() const { return samples_.size(); }

    // Nearest-rank percentiles of the samples so far; 0 without any.
    double median() const { return percentile(50); }
    double p95() const { return percentile(95); }
    double percentile(double percent) const;

    // `frame_stats: median_ms=X p95_ms=Y frames=N`, milliseconds with three decimals.
    std::string summary() const;

private:
    std::vector<double> samples_;
};

}  // namespace host
