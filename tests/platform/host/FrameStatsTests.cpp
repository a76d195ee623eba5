#include <gtest/gtest.h>

#include "platform/host/FrameStats.h"

namespace host {
namespace {

TEST(FrameStats, NearestRankMedianAndP95) {
    FrameStats stats;
    EXPECT_EQ(stats.summary(), "frame_stats: median_ms=0.000 p95_ms=0.000 frames=0");
    // 1..20 in a scrambled order: the median is the 10th value, p95 the 19th.
    for (int i : {7, 3, 20, 1, 15, 9, 12, 2, 18, 5, 11, 4, 19, 6, 16, 8, 14, 10, 17, 13})
        stats.add(i);
    EXPECT_EQ(stats.median(), 10);
    EXPECT_EQ(stats.p95(), 19);
    EXPECT_EQ(stats.summary(), "frame_stats: median_ms=10.000 p95_ms=19.000 frames=20");

    FrameStats one;
    one.add(4.25);
    EXPECT_EQ(one.summary(), "frame_stats: median_ms=4.250 p95_ms=4.250 frames=1");
}

}  // namespace
}  // namespace host
