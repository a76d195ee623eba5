/*
 * Checks how characters map to model names and how the process-wide cache is filled, overwritten
 * and copied from. Most cache tests send a built theme through the fixture's preload, which starts
 * the load on a scene view and then turns the run loop until the completion has had its chance to
 * run. They then look models up by name and compare node pointers with the theme's number scene,
 * which shows whose model is cached. The gap test fills the cache directly, as it needs no view.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/display/ModelCache.h"
#include "app/display/MonsterShader.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/SceneView.h"
#include "tests/app/display/DisplayTestSupport.h"

namespace calc {
namespace {

using core::LogLevel;

// Keeps the nodes it was asked to prepare and completes on the next turn.
struct RecordingPreparer : ui::ScenePreparer {
    std::vector<scene::NodePtr> nodes;
    void prepare(const ui::ScenePreparation& preparation, Completion completion) override {
        // Each call overwrites the list, so it shows the latest preparation and not a total.
        nodes = preparation.nodes;
        // Completing later instead of inside the call is what lets preload check that its own
        // completion waits for the preparation.
        core::RunLoop::main().async([completion] { completion(true); });
    }
};

scene::MaterialPtr meshMaterial(const scene::NodePtr& model) {
    // Relies on the test theme's layout, where a model's first child carries the geometry; a copy
    // must keep that layout too.
    return model->childNodes()[0]->geometry->firstMaterial();
}

// Members are destroyed in reverse order, so the view and preparer go first, then the cache is
// emptied, and the run loop goes last.
class Models : public ::testing::Test {
protected:
    core::ScopedRunLoop runLoop;
    test::ScopedModelCache cache;
    std::shared_ptr<RecordingPreparer> preparer = std::make_shared<RecordingPreparer>();
    std::shared_ptr<ui::SceneView> view = std::make_shared<ui::SceneView>(ui::Rect(0, 0, 390, 844));

    // Preloads `theme` into the view's scene; answers whether the completion ran.
    bool preload(const ThemePtr& theme) {
        // The preparer has to be in place before the load starts, since the view hands the
        // preparation on to it.
        view->setPreparer(preparer);
        view->setScene(theme->mainScene());
        bool done = false;
        ModelCache::preloadModels(*view, *theme, [&done] { done = true; });
        // Still false here, as the completion is queued on the run loop; the next line lets it
        // run.
        EXPECT_FALSE(done);
        runLoop.loop().runDue();
        return done;
    }
};

TEST(ModelNames, NameEveryCharacterAndState) {
    struct Case {
        const char* character;
        bool useDefault;
        const char* name;
    } cases[] = {
        {"5", false, "text-5-state1"},      {"0", true, "text-0-state0"},
        {"e", false, "text-e-state1"},      {"+", false, "text-plus-state1"},
        {"-", false, "text-minus-state1"},  {"x", false, "text-multiply-state1"},
        {"/", false, "text-slash-state1"},  {".", false, "text-period-state1"},
        {",", false, "text-comma-state1"},  {"\u202F", false, "text-comma-state1"},
        {"=", false, "text-equals-state1"}, {"%", true, "text-percent-state0"},
    };
    // The narrow no-break space shares the comma's model, and useDefault switches the suffix from
    // state1 to state0.
    for (const Case& c : cases)
        EXPECT_EQ(modelName(c.character, c.useDefault), c.name) << c.character;

    // Capturing starts after the valid names, so the count of two covers just the two bad inputs
    // below.
    core::LogCapture capture;
    // The typographic minus sign is not accepted, only the plain hyphen: the result is an empty
    // name and a logged message.
    EXPECT_EQ(modelName("\u2212", false), "");
    EXPECT_EQ(modelName("", false), "");
    EXPECT_EQ(capture.count("Invalid operator in model"), 2u);
}

TEST_F(Models, PreloadCachesTheThemesModels) {
    auto theme = test::makeTestTheme();
    // An "e" model is not loaded even when the theme has one.
    theme->numberScene()->rootNode()->addChildNode(scene::Node::make("text-e-state1"));
    ASSERT_TRUE(preload(theme));

    std::vector<std::string> expected = {
        "text-0-state0",      "text-0-state1",     "text-1-state1",        "text-2-state1",
        "text-3-state1",      "text-4-state1",     "text-5-state1",        "text-6-state1",
        "text-7-state1",      "text-8-state1",     "text-9-state1",        "text-comma-state1",
        "text-equals-state1", "text-minus-state1", "text-multiply-state1", "text-percent-state1",
        "text-period-state1", "text-plus-state1",  "text-slash-state1"};
    // The equal size together with the lookups below proves that the cache holds these names and
    // nothing else.
    EXPECT_EQ(ModelCache::shared().size(), expected.size());
    for (const auto& name : expected) {
        auto model = ModelCache::shared().find(name);
        ASSERT_TRUE(model) << name;
        // Compares pointers: the cache holds the theme's own node, not a copy of it.
        EXPECT_EQ(model, theme->numberScene()->rootNode()->childNode(name));
    }
    EXPECT_EQ(ModelCache::shared().find("text-e-state1"), nullptr);
    // The view was asked to prepare exactly the cached models.
    EXPECT_EQ(preparer->nodes.size(), expected.size());
    for (const auto& node : preparer->nodes)
        EXPECT_EQ(ModelCache::shared().find(node->name()), node);
}

TEST_F(Models, PreloadLeavesCopiesOfZeroAndCommaBehindTheStage) {
    auto theme = test::makeTestTheme();
    // Counted before the load, because the copies are appended after the scene's existing
    // children.
    const auto before = theme->mainScene()->rootNode()->childNodes().size();
    ASSERT_TRUE(preload(theme));
    const auto& children = theme->mainScene()->rootNode()->childNodes();
    // Four copies of zero come first, then four of the comma.
    ASSERT_EQ(children.size(), before + 8);
    for (int i = 0; i < 8; ++i) {
        const auto& copy = children[before + i];
        EXPECT_EQ(copy->name(), i < 4 ? "text-0-state1" : "text-comma-state1");
        // The templates are hidden, so a visible node shows that the copy was switched on.
        EXPECT_FALSE(copy->isHidden());
        EXPECT_NE(copy, ModelCache::shared().find(copy->name()));
        glm::vec3 p = copy->position();
        // Each group of four starts again at x 0: index 5 is the second comma and lies at 0.1.
        EXPECT_FLOAT_EQ(p.x, (i % 4) * 0.1f);
        EXPECT_FLOAT_EQ(p.y, 0);
        EXPECT_FLOAT_EQ(p.z, -3.5f);
    }
}

TEST_F(Models, MissingModelsAreLogged) {
    core::LogCapture capture;
    auto theme = test::makeTestTheme(
        test::TestThemeOptions().without({"text-0-state0", "text-5-state1", "text-comma-state1"}));
    ASSERT_TRUE(preload(theme));
    // The missing comma is reported twice, once when it is loaded and once when its copies are
    // due. Zero gets no second message, because only its default model is missing and the copies
    // use the highlight one.
    EXPECT_EQ(capture.messages("general", LogLevel::error),
              (std::vector<std::string>{"Missing default model 0", "Missing highlight model 5",
                                        "Missing highlight model ,",
                                        "No , model to place behind the stage"}));
    EXPECT_EQ(ModelCache::shared().find("text-5-state1"), nullptr);
}

TEST_F(Models, AnotherThemeReplacesModelsOfTheSameName) {
    auto first = test::makeTestTheme();
    ASSERT_TRUE(preload(first));
    // Leaves out the 7 so that one name has no replacement in the second load.
    auto second =
        test::makeTestTheme(test::TestThemeOptions().named("opal").without({"text-7-state1"}));
    ASSERT_TRUE(preload(second));
    EXPECT_EQ(ModelCache::shared().find("text-1-state1"),
              second->numberScene()->rootNode()->childNode("text-1-state1"));
    // A model the new theme lacks stays from the one before.
    EXPECT_EQ(ModelCache::shared().find("text-7-state1"),
              first->numberScene()->rootNode()->childNode("text-7-state1"));
}

TEST_F(Models, MonsterShaderOnCachedModelsAndCopies) {
    auto monster = test::makeTestTheme(test::TestThemeOptions().named("monster"));
    ASSERT_TRUE(preload(monster));
    for (const auto& model : ModelCache::shared().templates())
        EXPECT_EQ(meshMaterial(model)->surfaceShaderModifier(), kMonsterCustomShader)
            << model->name();

    // Copies get it again (here after the template's material lost it).
    auto three = ModelCache::shared().find("text-3-state1");
    // With the template's modifier cleared, the one found on the copy can only have been set by
    // copyModel.
    meshMaterial(three)->setSurfaceShaderModifier("");
    auto copy = ModelCache::shared().copyModel("3", false, *monster, 4);
    // The copy's name is the template's name, then "-state0-0-", then the last argument, here 4.
    EXPECT_EQ(copy->name(), "text-3-state1-state0-0-4");
    EXPECT_EQ(meshMaterial(copy)->surfaceShaderModifier(), kMonsterCustomShader);

    // Other themes keep their materials as they are.
    auto plain = test::makeTestTheme(test::TestThemeOptions().named("tuffet"));
    // Both themes have the same model names, so this load replaces each monster template and the
    // loop below meets plain ones only.
    ASSERT_TRUE(preload(plain));
    for (const auto& model : ModelCache::shared().templates())
        EXPECT_EQ(meshMaterial(model)->surfaceShaderModifier(), "") << model->name();
    EXPECT_EQ(meshMaterial(ModelCache::shared().copyModel("3", false, *plain, 4))
                  ->surfaceShaderModifier(),
              "");
}

TEST_F(Models, NarrowNoBreakSpaceIsAGapAsWideAsAComma) {
    auto theme = test::makeTestTheme();
    test::cacheModels(*theme);
    auto gap = ModelCache::shared().copyModel(kNarrowNoBreakSpace, false, *theme, 3);
    EXPECT_EQ(gap->name(), "text-comma-state1-state0-0-3");
    // With no children and no geometry the gap draws nothing, yet its bounding box keeps the
    // comma's width of 0.3 for the layout.
    EXPECT_TRUE(gap->childNodes().empty());
    EXPECT_EQ(gap->geometry, nullptr);
    EXPECT_FLOAT_EQ(gap->boundingBox().size().x, test::charWidth(","));
}

}  // namespace
}  // namespace calc
