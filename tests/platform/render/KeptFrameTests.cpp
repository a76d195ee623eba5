// Redrawing only what changed: a window drawn frame after frame into a framebuffer that keeps
// its pixels must look exactly as the same window drawn whole each time, whatever changes
// between frames (views, text, order, clips, a 3D stage with a moving caster, its lights and
// camera), and must draw little when little changed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/RunLoop.h"
#include "platform/render/GlHeaders.h"
#include "platform/render/Readback.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/ViewTreeRenderer.h"
#include "platform/scene/Material.h"
#include "platform/ui/DisplayContext.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/SceneView.h"
#include "platform/ui/Window.h"
#include "tests/platform/render/RenderTestSupport.h"

namespace render::test {
namespace {

// Draws one window through two view renderers, one that keeps its previous frame and one that
// redraws everything, and compares them. Screen supplies the window, KeptFrameTest the renderers
// and the framebuffer whose pixels survive between frames, and drawBoth feeds the same display
// list to each side. One test applies a run of changes and demands identical pictures; the other
// reads drawnPixels to see that small changes cost little. Frames depend on the ones before them,
// so the order of changes and draws matters.
constexpr int kWidth = 160;
constexpr int kHeight = 240;

// The window: the stage under a few views.
struct Screen : ShadowedStage {
    // 80 x 120 points at scale 2 is 160 x 240 pixels, which must stay equal to kWidth x kHeight.
    std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>(ui::Size{80, 120}, 2);
    // The stage takes the top 80 points, that is 160 of the 240 pixel rows.
    std::shared_ptr<ui::SceneView> stage = std::make_shared<ui::SceneView>(ui::Rect(0, 0, 80, 80));
    std::shared_ptr<ui::View> card = std::make_shared<ui::View>(ui::Rect(6, 86, 30, 20));
    // Overlaps the card from (26, 96) to (36, 106). The badge is translucent, so a change to
    // either view or to their order shows in that corner.
    std::shared_ptr<ui::View> badge = std::make_shared<ui::View>(ui::Rect(26, 96, 20, 16));
    std::shared_ptr<ui::View> clip = std::make_shared<ui::View>(ui::Rect(48, 84, 28, 30));
    std::shared_ptr<ui::Label> label = std::make_shared<ui::Label>("12");

    Screen() {
        window->setBackgroundColor(ui::Color::rgba(0.1f, 0.1f, 0.1f, 1));
        scene->rootNode()->addChildNode(camera);
        // The scene, its camera, box and sun come from ShadowedStage, and the tests move them
        // directly without telling the view.
        stage->setScene(scene);
        stage->setPointOfView(camera);
        window->addSubview(stage);

        card->setBackgroundColor(ui::Color::rgba(0.2f, 0.6f, 0.9f, 1));
        card->setCornerRadius(6);
        window->addSubview(card);
        badge->setBackgroundColor(ui::Color::rgba(0.9f, 0.3f, 0.2f, 0.7f));
        window->addSubview(badge);
        clip->setClipsToBounds(true);
        clip->setCornerRadius(8);
        clip->setBackgroundColor(ui::Color::rgba(0.3f, 0.8f, 0.3f, 1));
        window->addSubview(clip);
        label->setFont(ui::Font::namedOrSystem("NeumaticGothic-Bold", 18));
        label->setTextColor(ui::Color::white());
        // The label runs from x = -4 to 36 in a view 28 wide, so it sticks out on both sides and
        // clipping has something to cut.
        label->setFrame({-4, 2, 40, 26});
        clip->addSubview(label);
    }
};

class KeptFrameTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        // A skip in the base SetUp only returns from that function, so this one has to stop by
        // itself before it touches the context.
        if (IsSkipped()) return;
        // As the app draws on a software rasteriser: the kept stage, no multisampling, the 3D
        // content at half resolution.
        RenderSettings settings;
        settings.sampleCount = 1;
        settings.shadowMapSize = 512;
        settings.reusesStage = true;
        // Both sides get the same settings, which leaves setKeepsFrame as the only difference
        // between them.
        keptScenes = std::make_unique<Renderer>(settings);
        wholeScenes = std::make_unique<Renderer>(settings);
        kept = std::make_unique<ViewTreeRenderer>(*keptScenes);
        whole = std::make_unique<ViewTreeRenderer>(*wholeScenes);
        kept->setKeepsFrame(true);
        for (ViewTreeRenderer* views : {kept.get(), whole.get()})
            views->setSceneResolutionScale(0.5);
        ASSERT_TRUE(context()->resize(kWidth, kHeight));
        // The kept renderer has a framebuffer of its own; in the context's one, the other renderer
        // would paint over the pixels it relies on.
        ASSERT_TRUE(keptFrame.ensure(kWidth, kHeight, 1));
    }
    void TearDown() override {
        // The view renderers were built on the scene renderers, so they go first, and all four go
        // before the base fixture tears down.
        kept.reset();
        whole.reset();
        keptScenes.reset();
        wholeScenes.reset();
        RenderTest::TearDown();
    }

    // Draws the window with both renderers; the kept renderer's picture.
    scene::Image drawBoth(ui::Window& window, scene::Image& drawnWhole) {
        window.prepareFrame();
        // One list serves both draws, so a difference in the pictures cannot come from the views.
        const ui::DisplayList list = ui::buildDisplayList(window, window.scale());
        glBindFramebuffer(GL_FRAMEBUFFER, keptFrame.framebuffer());
        EXPECT_TRUE(kept->draw(list, kWidth, kHeight, runLoop.loop().now()));
        // Pixels are read from the read binding, which is set again here instead of trusting what
        // the draw left bound.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, keptFrame.framebuffer());
        scene::Image picture = readFramebufferPixels({0, 0, kWidth, kHeight});
        context()->bindFramebuffer();
        EXPECT_TRUE(whole->draw(list, kWidth, kHeight, runLoop.loop().now()));
        drawnWhole = context()->readPixels();
        dump(picture);
        return picture;
    }

    core::ScopedRunLoop runLoop;
    std::unique_ptr<Renderer> keptScenes, wholeScenes;
    std::unique_ptr<ViewTreeRenderer> kept, whole;
    RenderTarget keptFrame;
};

TEST_F(KeptFrameTest, LooksAsTheWholeFrameWhateverChanges) {
    Screen screen;
    struct Change {
        const char* what;
        std::function<void(Screen&)> apply;
    };
    // The changes add up on one screen: each frame starts from the state all earlier entries left,
    // so moving an entry changes what the later ones test.
    const Change changes[] = {
        {"first frame", [](Screen&) {}},
        {"nothing", [](Screen&) {}},
        {"a colour", [](Screen& s) { s.card->setBackgroundColor(ui::Color::rgba(1, 1, 0, 1)); }},
        {"a view moved",
         [](Screen& s) {
             // The old and new places overlap, and the strip the badge leaves must show the card
             // and window beneath it again.
             s.badge->setFrame({30, 100, 20, 16});
         }},
        {"text", [](Screen& s) { s.label->setText("345"); }},
        {"order", [](Screen& s) { s.window->bringSubviewToFront(s.card.get()); }},
        {"clip off", [](Screen& s) { s.clip->setClipsToBounds(false); }},
        {"clip on", [](Screen& s) { s.clip->setClipsToBounds(true); }},
        {"view gone", [](Screen& s) { s.badge->removeFromSuperview(); }},
        {"the caster moved",
         [](Screen& s) {
             s.box->setPosition({0.5f, 1.2f, 0.5f});
         }},
        {"the caster moved again",
         [](Screen& s) {
             // A second move in a row: the box and shadow drawn one frame earlier have to vanish
             // from the kept pixels too.
             s.box->setPosition({0.2f, 1.0f, 0.8f});
         }},
        {"stage faded", [](Screen& s) { s.stage->setAlpha(0.6); }},
        {"stage opaque", [](Screen& s) { s.stage->setAlpha(1); }},
        {"the sun dimmed", [](Screen& s) { s.sun->light->intensity = 600; }},
        {"the camera moved",
         [](Screen& s) {
             s.camera->setPosition({0.5f, 4, 7});
         }},
        {"the caster's colour",
         [](Screen& s) {
             // The material is altered in place; no node moves and no view is touched.
             s.box->geometry->materials()[0]->setBaseColor({0.2f, 0.2f, 0.9f, 1});
         }},
        {"the stage moved",
         [](Screen& s) {
             // The bottom edge stays at 80 while the top drops by 4 points, which uncovers 8 pixel
             // rows of window background.
             s.stage->setFrame({0, 4, 80, 76});
         }},
    };
    for (const Change& change : changes) {
        change.apply(screen);
        scene::Image drawnWhole;
        scene::Image picture = drawBoth(*screen.window, drawnWhole);
        // No tolerance: a single stale or differing pixel fails, and the message names the change.
        EXPECT_EQ(maxDifference(picture, drawnWhole), 0) << change.what;
    }
}

TEST_F(KeptFrameTest, DrawsLittleWhenLittleChanged) {
    Screen screen;
    scene::Image ignored;
    drawBoth(*screen.window, ignored);
    const std::size_t all = static_cast<std::size_t>(kWidth) * kHeight;
    // Nothing is kept before the first frame, so all 160 x 240 = 38400 pixels are drawn.
    EXPECT_EQ(kept->lastFrameStats().drawnPixels, all);

    drawBoth(*screen.window, ignored);
    EXPECT_EQ(kept->lastFrameStats().drawnPixels, 0u) << "nothing changed";

    screen.card->setBackgroundColor(ui::Color::rgba(1, 1, 0, 1));
    drawBoth(*screen.window, ignored);
    EXPECT_GT(kept->lastFrameStats().drawnPixels, 0u);
    // The card is 60 x 40 = 2400 pixels and the limit is 38400 / 8 = 4800, which leaves room for
    // some margin around it.
    EXPECT_LT(kept->lastFrameStats().drawnPixels, all / 8) << "one small view";

    screen.box->setPosition({0.5f, 1.2f, 0.5f});
    drawBoth(*screen.window, ignored);
    EXPECT_LT(kept->lastFrameStats().drawnPixels, all / 2) << "the caster and its shadow";

    screen.camera->setPosition({0.5f, 4, 7});
    drawBoth(*screen.window, ignored);
    // A new camera position changes the whole stage, so at least its 160 x 160 = 25600 pixels are
    // due.
    EXPECT_GE(kept->lastFrameStats().drawnPixels, static_cast<std::size_t>(kWidth) * 160)
        << "all of the stage";

    // No view changes here; without this call the next draw would count 0 pixels, as in the second
    // frame above.
    kept->forgetFrame();
    drawBoth(*screen.window, ignored);
    EXPECT_EQ(kept->lastFrameStats().drawnPixels, all) << "forgotten";
    EXPECT_EQ(whole->lastFrameStats().drawnPixels, all) << "a renderer that keeps nothing";
}

}  // namespace
}  // namespace render::test
