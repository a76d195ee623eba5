/*
 * Builds complete themes in memory and supplies the pieces that display tests need around them.
 * Options go into makeTestTheme, which assembles a number scene, a main scene and an animation
 * scene. The resulting theme can then feed a player or fill the shared model cache. One table
 * gives both the size of the model boxes and the widths tests add up, so the two can't drift
 * apart. The recording readout stands apart from the themes: it turns calls into a log and a list
 * of current items.
 */
#pragma once

// Themes for the 3D display tests, built in code: a number scene with a box-shaped model per
// character (each character its own width, so layouts can be checked by sum), a main scene with
// a camera 20 units in front of the origin, an animation scene with the stored animations rows
// use, and a readout stand-in that records what the primary view asks of it.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/display/Animation.h"
#include "app/display/ModelCache.h"
#include "app/display/Readout.h"
#include "app/display/Theme.h"
#include "app/engine/LiteralNode.h"
#include "platform/scene/BasicAnimation.h"
#include "platform/scene/Geometry.h"
#include "platform/scene/Scene.h"

namespace calc::test {

// A box around the origin: `width` along x, 1 high, 0.2 deep, with one material of its own.
inline scene::GeometryPtr boxGeometry(float width) {
    // The corners lie at plus and minus half the width, so a width of 1.25 runs from -0.625 to
    // 0.625 along x.
    auto geometry = scene::Geometry::make("box");
    scene::VertexData vertices;
    for (float x : {-width / 2, width / 2})
        for (float y : {-0.5f, 0.5f})
            for (float z : {-0.1f, 0.1f})
                vertices.positions.push_back({x, y, z});
    geometry->setVertices(std::move(vertices));
    // A new material per call keeps a shader modifier set on one model from showing up on another.
    geometry->setMaterials({scene::Material::make("character")});
    return geometry;
}

// The width of each model of the test themes.
inline float modelWidth(const std::string& modelName) {
    // The keys must match the names makeTestTheme gives its models; a model added there without a
    // row here gets a box of zero width.
    static const std::map<std::string, float> widths = {
        {"text-0-state0", 1.25f},      {"text-0-state1", 0.9f},        {"text-1-state1", 0.5f},
        {"text-2-state1", 0.7f},       {"text-3-state1", 0.75f},       {"text-4-state1", 0.8f},
        {"text-5-state1", 0.85f},      {"text-6-state1", 0.9f},        {"text-7-state1", 0.65f},
        {"text-8-state1", 0.95f},      {"text-9-state1", 1.0f},        {"text-plus-state1", 0.6f},
        {"text-minus-state1", 0.55f},  {"text-multiply-state1", 0.6f}, {"text-slash-state1", 0.45f},
        {"text-period-state1", 0.25f}, {"text-comma-state1", 0.3f},    {"text-equals-state1", 0.6f},
        {"text-percent-state1", 0.9f},
    };
    // An unknown name gives 0 instead of failing, so a misspelled name shows up as a wrong sum.
    auto it = widths.find(modelName);
    return it == widths.end() ? 0.0f : it->second;
}

// Goes through modelName, so tests can pass the character itself: "+" gives 0.6, and "0" gives
// 1.25 with useDefault but 0.9 without.
inline float charWidth(const std::string& character, bool useDefault = false) {
    return modelWidth(modelName(character, useDefault));
}

// The setters return the object itself, so a chain can start on a temporary and go straight into
// makeTestTheme. A reference kept from such a chain dangles once the statement ends.
struct TestThemeOptions {
    // Used as both id and name of the theme. Tests pick "monster" here to get the monster shader.
    std::string id = "tuffet";
    // Leaving the node out doesn't change the animation config, whose equals action still names it
    // as its target.
    bool hasNumberContainer = true;
    // Decides where the plane hangs as well: under this node, or directly under the root when it
    // is left out.
    bool hasRotatingContent = true;
    bool hasPlane = true;
    // Models left out of the number scene.
    std::set<std::string> missingModels;
    std::vector<keystone::CharacterPairSpacing> characterPairSpacing;

    TestThemeOptions& named(std::string themeId) {
        id = std::move(themeId);
        return *this;
    }
    TestThemeOptions& withoutNumberContainer() {
        hasNumberContainer = false;
        return *this;
    }
    TestThemeOptions& withoutRotatingContent() {
        hasRotatingContent = false;
        return *this;
    }
    TestThemeOptions& withoutPlane() {
        hasPlane = false;
        return *this;
    }
    TestThemeOptions& without(std::set<std::string> models) {
        // Replaces the whole set, so a second call drops the names given in the first.
        missingModels = std::move(models);
        return *this;
    }
    TestThemeOptions& pairs(std::vector<keystone::CharacterPairSpacing> spacing) {
        characterPairSpacing = std::move(spacing);
        return *this;
    }
};

// A stopped player of a basic animation of `keyPath` stored on a new node `name`; durations
// tell the stored animations apart in the tests.
inline scene::NodePtr storedAnimationNode(const std::string& name, const std::string& keyPath,
                                          double duration) {
    auto node = scene::Node::make(name);
    auto animation = scene::BasicAnimation::make(keyPath);
    animation->from = 0.0f;
    animation->to = 1.0f;
    animation->duration = duration;
    // The player's key is derived from the node name: "Bounce" is stored under "Bounce-stored".
    node->addAnimationPlayer(scene::AnimationPlayer::make(animation), name + "-stored");
    return node;
}

// Text-In-Out and Text-Out-In both animate opacity over the same values, so the duration is what
// distinguishes them.
inline constexpr double kTextInOutDuration = 0.31;
inline constexpr double kTextOutInDuration = 0.32;
inline constexpr double kTextPopDuration = 0.33;

// Every call creates new scenes and nodes, so two themes hold different node objects under the
// same model name. Tests compare these pointers to see which theme a cached model came from.
inline ThemePtr makeTestTheme(const TestThemeOptions& options = {}) {
    auto numbers = scene::Scene::make();
    // The models sit one level below the root, so code that looks them up has to search deeper
    // than the root's direct children.
    auto holder = scene::Node::make("models");
    numbers->rootNode()->addChildNode(holder);
    for (const char* name :
         {"text-0-state0", "text-0-state1", "text-1-state1", "text-2-state1", "text-3-state1",
          "text-4-state1", "text-5-state1", "text-6-state1", "text-7-state1", "text-8-state1",
          "text-9-state1", "text-plus-state1", "text-minus-state1", "text-multiply-state1",
          "text-slash-state1", "text-period-state1", "text-comma-state1", "text-equals-state1",
          "text-percent-state1"}) {
        // Skipped before any node is made, so neither the model nor its mesh exists in the scene.
        if (options.missingModels.count(name)) continue;
        auto model = scene::Node::make(name);
        // Models are kept hidden in the number scene; copies are made visible.
        model->setHidden(true);
        // The geometry hangs on a child and the model node itself has none. The "-mesh" suffix is
        // what lets cacheModels tell the two apart, since both names start with "text-".
        auto mesh = scene::Node::make(std::string(name) + "-mesh");
        mesh->geometry = boxGeometry(modelWidth(name));
        model->addChildNode(mesh);
        holder->addChildNode(model);
    }

    auto main = scene::Scene::make();
    auto& root = main->rootNode();
    auto cameraContainer = scene::Node::make("cameraContainer");
    // The offset is on the container, so the camera's own position stays at the origin and its
    // distance comes from the parent.
    cameraContainer->setPosition({0, 0, 20});
    auto camera = scene::Node::make("camera");
    camera->camera = scene::Camera::make();
    cameraContainer->addChildNode(camera);
    root->addChildNode(cameraContainer);
    if (options.hasNumberContainer) root->addChildNode(scene::Node::make("numberContainer"));
    if (options.hasRotatingContent) {
        auto content = scene::Node::make("rotatingContent");
        root->addChildNode(content);
        if (options.hasPlane) {
            auto plane = scene::Node::make("plane");
            plane->geometry = boxGeometry(40);
            // The box is 1 high, so its top is at y -9.5, below the origin, and it lies on the far
            // side of the origin from the camera.
            plane->setPosition({0, -10, -5});
            content->addChildNode(plane);
        }
    } else if (options.hasPlane) {
        // Without rotating content the plane is a bare node with no geometry or offset, enough for
        // a lookup by name.
        root->addChildNode(scene::Node::make("plane"));
    }

    auto animations = scene::Scene::make();
    auto& stored = animations->rootNode();
    stored->addChildNode(storedAnimationNode("Text-In-Out", "opacity", kTextInOutDuration));
    stored->addChildNode(storedAnimationNode("Text-Out-In", "opacity", kTextOutInDuration));
    stored->addChildNode(storedAnimationNode("Text-Pop", "scale.x", kTextPopDuration));
    stored->addChildNode(storedAnimationNode("Bounce", "position.y", 1.0));
    // Has a child but no animation player: it is there to be cloned by the copy action, not to
    // lend an animation.
    auto confetti = scene::Node::make("Confetti");
    confetti->addChildNode(scene::Node::make("ConfettiPiece"));
    stored->addChildNode(confetti);

    AnimationConfig config;
    AnimationAction bounce;
    // Actions refer to nodes by name, so these strings must match the stored node above and a node
    // of the main scene.
    bounce.animationNode = "Bounce";
    bounce.targetNode = "numberContainer";
    config.animations.equals = AnimationEvent{{bounce}};
    AnimationAction confettiCopy;
    confettiCopy.clonableNode = "Confetti";
    confettiCopy.targetNode = "rotatingContent";
    config.animations.copy = AnimationEvent{{confettiCopy}};

    keystone::ThemeInfo info;
    info.id = options.id;
    info.name = options.id;
    info.characterPairSpacing = options.characterPairSpacing;
    // The theme is const, but its scenes are shared pointers to mutable objects, so a test can
    // still add nodes to them afterwards.
    return std::make_shared<const Theme>(
        info, main, numbers, std::vector<AnimationScene>{{"Animation-Test.glb", animations}},
        config, ThemeColors());
}

// A player for rows built outside a primary view.
inline AnimationPtr makeTestPlayer(const ThemePtr& theme) {
    // The main scene serves as both scene arguments. The weak pointer is empty, so locking it
    // gives null and there is no primary view to reach.
    return std::make_shared<Animation>(
        theme->mainScene(), theme->mainScene(), theme->animationScenes(),
        theme->animationConfig().animations, std::weak_ptr<PrimaryFacade>());
}

// Empties the process-wide model cache around a test.
class ScopedModelCache {
public:
    // Clearing at the start drops what earlier code left behind; clearing at the end keeps this
    // test's models out of the next one.
    ScopedModelCache() { ModelCache::shared().clear(); }
    ~ScopedModelCache() { ModelCache::shared().clear(); }
    // A copy would empty the shared cache at the end of its own scope, while the first guard's
    // test still relies on it.
    ScopedModelCache(const ScopedModelCache&) = delete;
    ScopedModelCache& operator=(const ScopedModelCache&) = delete;
};

// Fills the cache the way a theme load does, without a view: every model by its name.
inline void cacheModels(const Theme& theme) {
    for (const auto& node : theme.numberScene()->rootNode()->childNodes(
             [](const scene::Node& n) { return n.name().starts_with("text-"); })) {
        // The prefix search finds meshes too: "text-1-state1" is stored and "text-1-state1-mesh"
        // is passed over.
        if (!node->name().ends_with("-mesh")) ModelCache::shared().store(node->name(), node);
    }
}

// Records the readout operations, and keeps the items in reading order.
class RecordingReadout : public Readout {
public:
    // The kind is needed besides the node because a closing group and another item can refer to
    // the same node; the remove methods tell them apart by it.
    struct Item {
        std::string kind;  // "number", "operator", "close", "equals"
        NodePtr node;
        std::string resultText;
    };

    // A log that only grows: removals and resets add a line and leave the earlier ones, while
    // entries holds the current state.
    std::vector<std::string> calls;
    std::vector<Item> entries;
    // Kept apart from the log: setting it adds no call, and reset leaves it as it is.
    bool hasTapHint = false;

    void addNumberItem(const LiteralNodePtr& literal) override {
        // The log keeps the value at the time of adding, while items() reads the literal again and
        // so shows later edits.
        calls.push_back("addNumber " + literal->value());
        entries.push_back({"number", literal, {}});
    }
    void addOperatorItem(const OpNodePtr& op, const NodePtr& before) override {
        calls.push_back("addOperator " + std::string(rawValue(op->op())));
        Item item{"operator", op, {}};
        // Inserts in front of the first entry holding `before`: with 1 and 2 listed, an operator
        // before 2 gives 1, operator, 2. A null or unlisted `before` falls through to the append
        // below.
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            if (before && it->node == before) {
                entries.insert(it, item);
                // Must leave the loop here, since the insert invalidates the iterator.
                return;
            }
        }
        entries.push_back(item);
    }
    void addClosingGroup(const UnaryNodePtr& node) override {
        calls.push_back("addClosingGroup");
        entries.push_back({"close", node, {}});
    }
    void addEqualsItem(const std::string& resultText) override {
        calls.push_back("addEquals " + resultText);
        entries.push_back({"equals", nullptr, resultText});
    }
    void removeItem(const NodePtr& node) override {
        calls.push_back("remove");
        // Spares a closing group of the same node, which has its own removal.
        std::erase_if(entries,
                      [&](const Item& item) { return item.kind != "close" && item.node == node; });
    }
    void removeClosingGroup(const UnaryNodePtr& node) override {
        calls.push_back("removeClosingGroup");
        std::erase_if(entries,
                      [&](const Item& item) { return item.kind == "close" && item.node == node; });
    }
    void removeEqualsItem() override {
        calls.push_back("removeEquals");
        std::erase_if(entries, [](const Item& item) { return item.kind == "equals"; });
    }
    void reset() override {
        calls.push_back("reset");
        entries.clear();
    }
    void setTapHint(bool shown) override { hasTapHint = shown; }

    // The items as the tape would spell them: numbers' values now, operators, ")" and "=".
    std::vector<std::string> items() const {
        std::vector<std::string> out;
        for (const Item& item : entries) {
            if (item.kind == "number") {
                out.push_back(asLiteral(item.node)->value());
            } else if (item.kind == "operator") {
                Operator op = asOpNode(item.node)->op();
                // Four operators get a short sign and the rest their raw value, so adding 2 to 1
                // with an equals item reads "1", "+", "2", "=".
                out.push_back(op == Operator::add        ? "+"
                              : op == Operator::subtract ? "-"
                              : op == Operator::multiply ? "x"
                              : op == Operator::divide   ? "/"
                                                         : std::string(rawValue(op)));
            } else if (item.kind == "close") {
                out.push_back(")");
            } else {
                // Stands for the equals item alone; its result text is left out and has to be read
                // from entries.
                out.push_back("=");
            }
        }
        return out;
    }
};

}  // namespace calc::test
