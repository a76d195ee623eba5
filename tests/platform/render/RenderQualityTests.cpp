/*
 * Checks that a renderer's name decides its quality settings: software rasterisers must get one
 * sample, a smaller shadow map and half the scene resolution, while other names keep full
 * resolution and the values of a default-built RenderSettings, so the limits follow those defaults
 * when they change.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/render/RenderQuality.h"

namespace render {
namespace {

struct QualityCase {
    const char* rendererName;
    bool software;
};

class RenderQualityTest : public ::testing::TestWithParam<QualityCase> {};

TEST_P(RenderQualityTest, SoftwareRasterisersGetCheaperSettings) {
    const QualityCase& c = GetParam();
    EXPECT_EQ(isSoftwareRasterizer(c.rendererName), c.software);
    RenderSettings settings = recommendedRenderSettings(c.rendererName);
    RenderSettings defaults;
    if (c.software) {
        EXPECT_EQ(settings.sampleCount, 1);
        EXPECT_LT(settings.shadowMapSize, defaults.shadowMapSize);
        // Zero would also be smaller than the default, so it is ruled out separately.
        EXPECT_GT(settings.shadowMapSize, 0);
        EXPECT_DOUBLE_EQ(recommendedSceneResolutionScale(c.rendererName), 0.5);
    } else {
        EXPECT_EQ(settings.sampleCount, defaults.sampleCount);
        EXPECT_EQ(settings.shadowMapSize, defaults.shadowMapSize);
        EXPECT_DOUBLE_EQ(recommendedSceneResolutionScale(c.rendererName), 1.0);
    }
}

// The llvmpipe and AMD names both contain "LLVM 15.0.6" but expect opposite answers, so matching
// on LLVM alone would fail.
INSTANTIATE_TEST_SUITE_P(
    Renderers, RenderQualityTest,
    ::testing::Values(QualityCase{"llvmpipe (LLVM 15.0.6, 256 bits)", true},
                      QualityCase{"softpipe", true}, QualityCase{"Software Rasterizer", true},
                      QualityCase{"Google SwiftShader", true},
                      QualityCase{"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
                      QualityCase{"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49)", false},
                      QualityCase{"", false}));

}  // namespace
}  // namespace render
