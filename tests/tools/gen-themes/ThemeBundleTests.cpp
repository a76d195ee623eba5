// The eleven themes as the build put them into the bundle, read with the app's own decoders and
// scene loader.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "app/display/AnimationConfig.h"
#include "app/display/ThemeColors.h"
#include "keystone/ThemeInfo.h"
#include "platform/core/Resources.h"
#include "platform/core/RunLoop.h"
#include "platform/scene/GltfLoader.h"
#include "tools/gen-themes/CharacterModels.h"
#include "tools/gen-themes/StageScene.h"
#include "tools/gen-themes/ThemeGenerator.h"
#include "tools/scenegen/Mesh.h"

namespace assetgen::themes {
namespace {

namespace fs = std::filesystem;

// Bytes are read unchanged. A file that cannot be opened gives an empty text and no error of its
// own.
std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

fs::path bundle() {
    return core::resourcesDirectory();
}

// Returns null after recording the failure, so a test must assert the result before using it. The
// checks here are EXPECTs because gtest allows its fatal ones only in functions that return
// nothing.
scene::ScenePtr loadScene(const fs::path& file) {
    auto result = scene::GltfLoader::loadFile(file);
    EXPECT_TRUE(result.ok()) << file << ": " << result.error();
    if (!result) return nullptr;
    // A warning from the loader counts as a failure. The message is built only when the check
    // fails, so front() is not reached on an empty list.
    EXPECT_TRUE(result->warnings.empty()) << file << ": " << result->warnings.front();
    return result->scene;
}

// After a decoding failure the caller gets an empty description and runs on; the failure is
// already recorded with the theme's id and the decoder's message.
keystone::ThemeInfo infoOf(const std::string& id) {
    auto decoded = keystone::decodeThemeInfo(readText(bundle() / (id + "-theme.json")));
    EXPECT_TRUE(decoded.ok()) << id << ": " << decoded.error();
    return decoded ? *decoded : keystone::ThemeInfo{};
}

// Gives only the events in the theme's own file. Filling gaps from a base theme is left to the
// caller, as EventsAndStoredAnimationsResolve does.
calc::AnimationEvents eventsOf(const std::string& id) {
    auto decoded = calc::decodeAnimationConfig(readText(bundle() / (id + "-animation.json")));
    EXPECT_TRUE(decoded.ok()) << id << ": " << decoded.error();
    return decoded ? decoded->animations : calc::AnimationEvents{};
}

// The animation scenes the app loads for a theme: its base's, then its own (an own scene
// replaces a base scene of the same name).
std::map<std::string, scene::ScenePtr> animationScenes(const std::string& id) {
    std::map<std::string, scene::ScenePtr> scenes;
    // Scenes are stored under their file name, so a second call with the same name replaces the
    // first. The base must therefore be added before the theme itself. Only one level is followed:
    // a base's own base is not looked up.
    auto add = [&](const std::string& themeId) {
        for (const auto& entry : fs::directory_iterator(bundle() / (themeId + ".scnassets"))) {
            std::string name = entry.path().filename().string();
            // Finding the prefix at position 0 means the name starts with it; other scenes in the
            // folder, such as Main.glb, are passed over.
            if (name.rfind("Animation-", 0) == 0) scenes[name] = loadScene(entry.path());
        }
    };
    if (auto base = infoOf(id).animationBaseThemeId) add(*base);
    add(id);
    return scenes;
}

// Scenes are searched in the order of their file names and the first match wins. Null means that
// no scene holds the node.
scene::NodePtr findIn(const std::map<std::string, scene::ScenePtr>& scenes,
                      const std::string& name) {
    for (const auto& [file, s] : scenes) {
        if (auto node = s->rootNode()->childNode(name)) return node;
    }
    return nullptr;
}

// Relative luminance of an sRGB colour: each channel is made linear first, then weighted. The
// weights add up to 1, so black gives 0 and white gives 1. Alpha plays no part.
double luminance(const core::Color& c) {
    auto channel = [](double v) {
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}

// The order of the two colours does not matter. White against black gives 1.05 / 0.05 = 21 and
// equal colours give 1; the added 0.05 also keeps the divisor above zero.
double contrast(const core::Color& a, const core::Color& b) {
    double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Each TEST_P below runs once for every theme in the catalogue, with the theme's id as its
// parameter.
class ThemeBundle : public ::testing::TestWithParam<std::string> {
protected:
    std::string id() const { return GetParam(); }
    fs::path scenes() const { return bundle() / (id() + ".scnassets"); }
};

TEST_P(ThemeBundle, DescriptionDecodesWithEveryKeyFilled) {
    auto info = infoOf(id());
    EXPECT_EQ(info.id, id());
    // The id and the edition must be values the app itself recognises, not merely filled in.
    EXPECT_TRUE(keystone::themeIdFromRawValue(info.id));
    EXPECT_TRUE(keystone::themeEditionFromRawValue(info.edition)) << info.edition;
    EXPECT_FALSE(info.name.empty());
    EXPECT_EQ(info.sku, "com.fernwick.calculator.skin." + id());
    EXPECT_GT(info.description.size(), 10u);
    EXPECT_EQ(info.firstAppVersion, "1.0");
    for (const auto& pair : info.characterPairSpacing) {
        EXPECT_LT(std::abs(pair.spacing), 2.0) << pair.c1 << pair.c2;
    }
}

TEST_P(ThemeBundle, ColoursNameEveryElementAndReadOnTheStage) {
    auto colors = calc::ThemeColors::read(bundle() / (id() + "-colors.json"));
    ASSERT_TRUE(colors.colors.ok()) << colors.colors.error();
    auto main = loadScene(scenes() / "Main.glb");
    ASSERT_TRUE(main);
    const auto& bg = main->background()->color;
    core::Color background{bg.r, bg.g, bg.b, 1};
    for (auto element : calc::ThemeColors::kElementNames) {
        ASSERT_TRUE(colors.colors->elements().count(element)) << element;
        auto light = colors.colors->color(element).light;
        // The contrast ignores alpha, so without this check a nearly clear colour could pass it
        // and still hardly be seen.
        EXPECT_GT(light.a, 0.5f) << element;
        // The readout reads like body text; keys and operators like large text.
        double needed = element == "readoutText" ? 4.5 : 3.0;
        // Against black, for example, a ratio of 4.5 needs a luminance of at least 0.175, since
        // (0.175 + 0.05) / 0.05 = 4.5.
        EXPECT_GE(contrast(light, background), needed) << element;
    }
}

TEST_P(ThemeBundle, MainSceneHasTheStageTheAppLooksFor) {
    auto main = loadScene(scenes() / "Main.glb");
    ASSERT_TRUE(main);
    auto root = main->rootNode();
    auto content = root->childNode("rotatingContent");
    // Later lines use these nodes directly, so a missing one has to end the test here.
    ASSERT_TRUE(content);
    ASSERT_TRUE(content->childNode("numberContainer"));
    auto plane = content->childNode("plane");
    ASSERT_TRUE(plane);
    ASSERT_TRUE(plane->geometry);
    EXPECT_FALSE(plane->castsShadow());
    ASSERT_TRUE(content->childNode("fxBurst"));
    ASSERT_TRUE(content->childNode("fxRing"));

    // The plane carries texture coordinates across it (the default theme's noise goes there).
    const auto& uv = plane->geometry->vertices().texCoords;
    ASSERT_EQ(uv.size(), plane->geometry->vertices().positions.size());
    // The bounds start reversed so that the first coordinate replaces both. Afterwards the
    // smallest x must be 0 and the largest y must be 1.
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (const auto& t : uv) {
        lo = glm::min(lo, t);
        hi = glm::max(hi, t);
    }
    EXPECT_NEAR(lo.x, 0, 1e-3);
    EXPECT_NEAR(hi.y, 1, 1e-3);

    // The camera looks at the origin from the front, from above the stage.
    auto container = root->childNode("cameraContainer");
    ASSERT_TRUE(container);
    auto camera = container->childNode("camera");
    ASSERT_TRUE(camera && camera->camera);
    EXPECT_EQ(camera->camera->projection, scene::Projection::perspective);
    glm::vec3 eye = container->position();
    EXPECT_GT(eye.z, 30);
    EXPECT_GT(eye.y, 0);
    // A camera looks along its own negative z axis, so turning that vector by the container's
    // orientation gives the viewing direction. Its product with the unit vector from the eye to
    // the origin is 1 when both agree; the tolerance allows a bit under one degree.
    glm::vec3 forward = container->orientation() * glm::vec3(0, 0, -1);
    EXPECT_NEAR(glm::dot(forward, glm::normalize(-eye)), 1, 1e-4);

    // A full-height row floats above the stage; effects are sized like one.
    auto numbers = root->childNode("numberContainer");
    EXPECT_NEAR(numbers->position().y, StageLayout::rowCentreY(), 1e-3);
    EXPECT_NEAR(numbers->scale().x, StageLayout::rowScale(), 1e-4);
    float planeTop = plane->position().y + plane->boundingBox().max.y;
    // The right side is the lower edge of a row: its centre less half a cap height at the row's
    // scale. The top of the plane must stay under it, or digits would sink into the stage.
    EXPECT_LT(planeTop, StageLayout::rowCentreY() - kCapHeight / 2 * StageLayout::rowScale());

    int shadows = 0;
    for (const char* name : {"keyLight", "fillLight", "rimLight", "ambientLight", "accentLight"}) {
        auto node = root->childNode(name);
        ASSERT_TRUE(node && node->light) << name;
        // The flag adds 0 or 1. Exactly one of the five lights may cast a shadow, and the next
        // check says which.
        shadows += node->light->castsShadow;
    }
    EXPECT_EQ(shadows, 1);
    EXPECT_TRUE(root->childNode("keyLight")->light->castsShadow);
    EXPECT_EQ(root->childNode("ambientLight")->light->type, scene::LightType::ambient);
    // The accent light and the floor glow must exist but contribute nothing in the scene as
    // loaded.
    EXPECT_EQ(root->childNode("accentLight")->light->intensity, 0);
    EXPECT_EQ(root->childNode("floorGlow")->opacity(), 0);
    auto audio = root->childNode("audioNode");
    ASSERT_TRUE(audio);
    EXPECT_TRUE(audio->isSoundNode());

    // The intro sets the background the scene starts with, so nothing jumps.
    auto intro = eventsOf(id()).intro;
    ASSERT_TRUE(intro);
    bool found = false;
    for (const auto& action : intro->actions) {
        if (action.nativeAnimation != "backgroundColor") continue;
        // The colour is text with three numbers from 0 to 255 separated by spaces, while the scene
        // holds values from 0 to 1.
        std::istringstream in(*action.targetColor);
        float r, g, b;
        in >> r >> g >> b;
        // The tolerance is just over half a colour step: a value rounded to the nearest step
        // passes and one a whole step off fails.
        EXPECT_NEAR(r / 255, main->background()->color.r, 0.6 / 255) << id();
        EXPECT_NEAR(g / 255, main->background()->color.g, 0.6 / 255) << id();
        EXPECT_NEAR(b / 255, main->background()->color.b, 0.6 / 255) << id();
        found = true;
    }
    // Without this an intro that has no background action would pass, as the loop would have
    // compared nothing.
    EXPECT_TRUE(found);
}

// When a theme is prepared the app leaves four copies of the zero and four of the comma at the
// scene's root, at (i x 0.1, 0, -3.5). The stage must hide them inside itself, also while a drag
// tilts it as far as it goes.
TEST_P(ThemeBundle, StageHidesTheModelsTheAppLeavesAtTheRoot) {
    auto main = loadScene(scenes() / "Main.glb");
    auto numbers = loadScene(scenes() / "Numbers.glb");
    ASSERT_TRUE(main && numbers);
    auto content = main->rootNode()->childNode("rotatingContent");
    auto plane = content->childNode("plane");
    // This box is in the plane's own coordinates, the same space the corners are moved into below.
    auto drum = plane->geometry->boundingBox();
    std::vector<glm::vec3> corners;
    for (const char* model : {"text-0-state1", "text-comma-state1"}) {
        auto box = numbers->rootNode()->childNode(model)->boundingBox();
        for (int i = 0; i < 4; ++i) {
            // The three bits of k choose the largest or smallest x, y and z, so k = 5 is the
            // corner with the largest x, smallest y and largest z. Two models, four copies and
            // eight corners give 64 points.
            for (int k = 0; k < 8; ++k) {
                corners.emplace_back(i * 0.1f + ((k & 1) ? box.max.x : box.min.x),
                                     (k & 2) ? box.max.y : box.min.y,
                                     -3.5f + ((k & 4) ? box.max.z : box.min.z));
            }
        }
    }
    for (float tiltX : {-StageLayout::kMaxTiltX, 0.0f, StageLayout::kMaxTiltX}) {
        for (float turnY : {-StageLayout::kMaxTiltY, 0.0f, StageLayout::kMaxTiltY}) {
            // Turning the content carries the plane with it, while the points stay fixed at the
            // scene's root. The two loops cover nine poses: both extremes and the middle on each
            // axis.
            content->setEulerAngles(glm::radians(glm::vec3(tiltX, turnY, 0)));
            // Points are brought into the plane's space instead of tilting the drum, so that a
            // plain height range and a distance from the axis decide whether they are inside.
            // Testing corners is enough, because a box lies within a convex shape when all its
            // corners do.
            glm::mat4 toPlane = glm::inverse(plane->worldTransform());
            for (const auto& corner : corners) {
                glm::vec3 p = glm::vec3(toPlane * glm::vec4(corner, 1));
                EXPECT_LT(p.y, drum.max.y - 0.05f) << tiltX << " " << turnY;
                EXPECT_GT(p.y, drum.min.y + 0.05f) << tiltX << " " << turnY;
                // The largest x of the box serves as the drum's radius, and the points must stay
                // within nine tenths of it.
                EXPECT_LT(glm::length(glm::vec2(p.x, p.z)), drum.max.x * 0.9f);
            }
        }
    }
}

TEST_P(ThemeBundle, NumberSceneHasEveryModelFollowingTheConventions) {
    EXPECT_LE(fs::file_size(scenes() / "Numbers.glb"), kNumbersBudget);
    auto numbers = loadScene(scenes() / "Numbers.glb");
    ASSERT_TRUE(numbers);
    auto root = numbers->rootNode();
    // Bumps move the surface off the flat faces a little.
    const float slack = id() == "monster" ? 0.35f : 0.02f;
    // Holds the bounds of each glyph's geometry by glyph name, gathered in the loop and used by
    // the baseline checks after it.
    std::map<std::string, scene::BoundingBox> ink;
    for (const auto& glyph : characterGlyphs()) {
        std::string name = modelName(glyph.name, 1);
        auto model = root->childNode(name);
        ASSERT_TRUE(model) << name;
        // This is the box of the model, which may be larger than the glyph's own geometry. Every
        // model spans at least the full cap height, even the period, whose ink is low and small.
        auto box = model->boundingBox();
        ASSERT_FALSE(box.isEmpty) << name;
        // The two edges add up to zero only when the box is centred on x = 0.
        EXPECT_NEAR(box.min.x + box.max.x, 0, 1e-3) << name;
        EXPECT_GT(box.size().x, 0.5f) << name;
        EXPECT_LE(box.min.y, -kCapHeight / 2 + 1e-3f) << name;
        EXPECT_GE(box.max.y, kCapHeight / 2 - 1e-3f) << name;

        ASSERT_EQ(model->childNodes().size(), 1u) << name;
        auto geometry = model->childNodes()[0]->geometry;
        ASSERT_TRUE(geometry) << name;
        auto bounds = geometry->boundingBox();
        ink[std::string(glyph.name)] = bounds;
        // The sum of the edges is twice the middle, so allowing twice the slack keeps the middle
        // itself within one slack of zero.
        EXPECT_NEAR(bounds.min.z + bounds.max.z, 0, slack * 2) << name;
        EXPECT_LE(bounds.max.z, box.max.z + 1e-4f) << name;

        // Sound geometry: 16-bit indices, unit normals, no slivers or inside-out triangles.
        scenegen::Mesh mesh;
        // The mesh is rebuilt from the loaded scene, so the inspection covers what the app will
        // read and not what the generator held in memory.
        mesh.positions = geometry->vertices().positions;
        mesh.normals = geometry->vertices().normals;
        ASSERT_EQ(geometry->elements().size(), 1u);
        const auto& element = geometry->elements()[0];
        EXPECT_FALSE(element.is32Bit()) << name;
        for (std::size_t i = 0; i < element.indexCount(); ++i)
            mesh.indices.push_back(element.index(i));
        auto report = scenegen::inspect(mesh);
        EXPECT_EQ(report.degenerateTriangles, 0u) << name;
        EXPECT_EQ(report.badNormals, 0u) << name;
        // One triangle in 200 may face the wrong way. The division drops the remainder, so a mesh
        // with fewer than 200 triangles may have none.
        EXPECT_LE(report.flippedTriangles, mesh.triangleCount() / 200) << name;
        EXPECT_EQ(geometry->vertices().texCoords.size(), mesh.positions.size()) << name;
    }
    // Digits stand on the baseline at -4.05 and reach 8.1 up (round ones overshoot a little).
    for (char d = '0'; d <= '9'; ++d) {
        // Glyphs are looked up by name, digits under their own character. A name absent from the
        // map would quietly add a default box, so these names must match those of
        // characterGlyphs().
        const auto& b = ink[std::string(1, d)];
        EXPECT_NEAR(b.min.y, -kCapHeight / 2, 0.25f + slack) << d;
        EXPECT_NEAR(b.max.y - b.min.y, kCapHeight, 0.5f + slack) << d;
        EXPECT_NEAR(b.center().y, 0, 0.3f + slack) << d;
    }
    // The period and the comma sit at the baseline; the comma hangs below it.
    EXPECT_NEAR(ink["period"].min.y, -kCapHeight / 2, 0.2f + slack);
    EXPECT_LT(ink["period"].max.y, -1.0f);
    EXPECT_LT(ink["comma"].min.y, -kCapHeight / 2 + 0.1f + slack);
    EXPECT_LT(ink["comma"].max.y, -1.0f);
    // Operators sit on the digits' middle.
    for (const char* op : {"plus", "minus", "multiply", "equals", "slash"}) {
        // Plain operators may be off by a hundredth; the slack on top of that is for bumpy
        // surfaces.
        EXPECT_NEAR(ink[op].center().y, 0, 0.01f + slack) << op;
    }
    EXPECT_LT(ink["minus"].size().y, 2.0f + 2 * slack);

    // The dim zero: the same vertices in another material.
    auto dim = root->childNode("text-0-state0");
    ASSERT_TRUE(dim);
    auto dimGeometry = dim->childNodes().at(0)->geometry;
    auto zeroGeometry = root->childNode("text-0-state1")->childNodes().at(0)->geometry;
    // Positions are compared exactly, not within a tolerance: the dim zero has to be the same
    // shape in the same place, so that only the material differs.
    EXPECT_EQ(dimGeometry->vertices().positions, zeroGeometry->vertices().positions);
    EXPECT_NE(dimGeometry->firstMaterial()->name(), zeroGeometry->firstMaterial()->name());
    EXPECT_EQ(dim->boundingBox().max, root->childNode("text-0-state1")->boundingBox().max);
    // Only the state 1 model is expected for other digits; the 5 stands for them here.
    EXPECT_FALSE(root->childNode("text-5-state0"));
}

TEST_P(ThemeBundle, EventsAndStoredAnimationsResolve) {
    // The loop lets the test move animation time by hand, so the timings below do not depend on
    // how fast the machine is. It has to be in place before anything plays.
    core::ScopedRunLoop scoped;
    auto info = infoOf(id());
    auto own = eventsOf(id());
    calc::AnimationEvents events = own;
    if (info.animationBaseThemeId) {
        auto base = eventsOf(*info.animationBaseThemeId);
        for (auto name : calc::kAnimationEventNames) {
            // The theme's own event wins and only an absent one is taken from the base. find()
            // gives access to the slot inside `events`, so the assignment fills the merged copy
            // and leaves `own` as it was.
            if (!events.find(name)->has_value()) *events.find(name) = *base.find(name);
        }
    }
    auto scenesById = animationScenes(id());
    ASSERT_FALSE(scenesById.empty());
    auto main = loadScene(scenes() / "Main.glb");
    ASSERT_TRUE(main);
    for (auto name : calc::kAnimationEventNames) {
        const auto& event = *events.find(name);
        ASSERT_TRUE(event) << name;
        EXPECT_FALSE(event->actions.empty()) << name;
        for (const auto& action : event->actions) {
            // An action names only the nodes it needs. Targets must be in the main scene, while
            // animations and nodes to clone come from the animation scenes.
            if (action.targetNode) {
                EXPECT_TRUE(main->rootNode()->childNode(*action.targetNode))
                    << name << ": " << *action.targetNode;
            }
            if (action.animationNode) {
                auto node = findIn(scenesById, *action.animationNode);
                ASSERT_TRUE(node) << name << ": " << *action.animationNode;
                EXPECT_FALSE(node->animationKeys().empty()) << *action.animationNode;
            }
            if (action.clonableNode) {
                EXPECT_TRUE(findIn(scenesById, *action.clonableNode))
                    << name << ": " << *action.clonableNode;
            }
        }
    }

    // The stored animations as the app plays them (speed 1.5), on nodes at rest.
    auto play = [&](const char* clip) {
        auto source = findIn(scenesById, clip);
        EXPECT_TRUE(source) << clip;
        auto target = scene::Node::make("target");
        // A missing clip yields a node that stays at rest, and the checks on it below then fail
        // instead of crashing.
        if (!source || source->animationKeys().empty()) return target;
        auto player = source->animationPlayer(source->animationKeys().front());
        // The player works on a copy, so the loaded clip stays as it was. At speed 1.5, a step of
        // 0.1 seconds plays 0.15 seconds of the clip.
        auto copy = scene::AnimationPlayer::make(player->animation()->copy());
        copy->setSpeed(1.5f);
        target->addAnimationPlayer(copy, "sequenceIn");
        copy->play();
        return target;
    };
    // Leaving: folded away within about 0.3 s, and still folded when the app removes a row
    // (0.5 s).
    auto leaving = play("Text-In-Out");
    scoped.loop().advance(0.25);
    EXPECT_LT(leaving->presentation().scale.y, 0.02f);
    // This brings the time to 0.49 seconds, just short of the row's removal. The clip must hold
    // its last pose until then, or the row would flash back to full size.
    scoped.loop().advance(0.24);
    EXPECT_LT(leaving->presentation().scale.y, 0.02f);
    // Arriving: from nothing, past full size, to rest.
    auto arriving = play("Text-Out-In");
    float largest = 0;
    EXPECT_LT(arriving->presentation().scale.y, 0.5f);
    // Thirty steps of a sixtieth cover half a second. The scale is sampled at each step because
    // the overshoot is brief and a single later check would miss it.
    for (int i = 0; i < 30; ++i) {
        scoped.loop().advance(1.0 / 60);
        largest = std::max(largest, arriving->presentation().scale.y);
    }
    EXPECT_GT(largest, 1.01f);
    scoped.loop().advance(1.0);
    // The end is compared exactly, so no trace of the overshoot may remain.
    EXPECT_EQ(arriving->presentation().scale, glm::vec3(1));
    // Popping: moves, then comes back to rest.
    auto pop = play("Text-Pop");
    scoped.loop().advance(0.07);
    auto moving = pop->presentation();
    // A theme is free to pop by scale, position or turn; any one of them counts as movement.
    EXPECT_TRUE(moving.scale != glm::vec3(1) || moving.position != glm::vec3(0) ||
                glm::angle(moving.orientation()) > 0.01f);
    scoped.loop().advance(1.0);
    EXPECT_EQ(pop->presentation().position, glm::vec3(0));
}

TEST_P(ThemeBundle, SpecialLooksAreOnTheirThemes) {
    auto numbers = loadScene(scenes() / "Numbers.glb");
    auto main = loadScene(scenes() / "Main.glb");
    ASSERT_TRUE(numbers && main);
    std::map<std::string, scene::MaterialLook> looks = {
        {"depth", scene::MaterialLook::depthColor},
        {"normal", scene::MaterialLook::normalColor},
        {"wireframe", scene::MaterialLook::wireframe}};
    // The id is counted first because indexing the map with an unlisted one would insert it.
    // Themes outside the three use the standard look.
    auto expected = looks.count(id()) ? looks[id()] : scene::MaterialLook::standard;
    for (const auto& glyph : characterGlyphs()) {
        auto model = numbers->rootNode()->childNode(modelName(glyph.name, 1));
        ASSERT_TRUE(model);
        EXPECT_EQ(model->childNodes()[0]->geometry->firstMaterial()->look(), expected)
            << glyph.name;
    }
    // The stage changes its look only for the wireframe theme; the depth and normal themes keep a
    // standard one under their special digits.
    auto planeLook = main->rootNode()->childNode("plane")->geometry->firstMaterial()->look();
    EXPECT_EQ(planeLook,
              id() == "wireframe" ? scene::MaterialLook::wireframe : scene::MaterialLook::standard);
}

// The id becomes part of the test's name, so ids must be unique and made of characters gtest
// accepts there.
INSTANTIATE_TEST_SUITE_P(Catalogue, ThemeBundle, ::testing::ValuesIn(keystone::themeCatalogue()),
                         [](const auto& info) { return info.param; });

TEST(ThemeBundleCatalogue, ThemesLookDistinctAndSomeInheritAnimations) {
    int withBase = 0;
    std::map<std::string, std::string> firstMaterialById;
    for (const auto& id : keystone::themeCatalogue()) {
        auto info = infoOf(id);
        if (info.animationBaseThemeId) {
            ++withBase;
            // Inherited events: the theme leaves out at least one the base has.
            auto own = eventsOf(id);
            // Adds one for each event the theme's own file leaves out. A theme that names a base
            // but defines every event itself would inherit none of them and fails.
            int missing = 0;
            for (auto name : calc::kAnimationEventNames)
                missing += !own.find(name)->has_value();
            EXPECT_GT(missing, 0) << id;
        }
        auto numbers = scene::GltfLoader::loadFile(bundle() / (id + ".scnassets/Numbers.glb"));
        ASSERT_TRUE(numbers.ok()) << id;
        // The material of the digit 1 stands for the whole theme.
        firstMaterialById[id] = numbers->scene->rootNode()
                                    ->childNode("text-1-state1")
                                    ->childNodes()[0]
                                    ->geometry->firstMaterial()
                                    ->name();
    }
    EXPECT_GE(withBase, 2);
    std::set<std::string> distinct;
    for (const auto& [id, material] : firstMaterialById)
        distinct.insert(material);
    // Names go into a set, so two themes sharing one make it smaller than the catalogue. It is the
    // material's name that is compared, not its colour.
    EXPECT_EQ(distinct.size(), keystone::themeCatalogue().size());

    // Chroma gives each character its own colour.
    auto chroma = scene::GltfLoader::loadFile(bundle() / "chroma.scnassets/Numbers.glb");
    ASSERT_TRUE(chroma.ok());
    std::set<std::string> colours;
    // The digits 0 to 7 must bring eight different material names.
    for (char d = '0'; d <= '7'; ++d) {
        colours.insert(chroma->scene->rootNode()
                           ->childNode(modelName(std::string(1, d), 1))
                           ->childNodes()[0]
                           ->geometry->firstMaterial()
                           ->name());
    }
    EXPECT_EQ(colours.size(), 8u);
}

}  // namespace
}  // namespace assetgen::themes
