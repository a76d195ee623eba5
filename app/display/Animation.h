#pragma once

// The animation player of a shown theme: plays the theme's six named events ("intro",
// "firstRunSpinInfinite", "firstRunComplete", "copy", "equals", "idle") against its main scene.
// Each action of an event may attach a short-lived copy of a node from an animation scene,
// run a built-in effect (NativeAnimations), start an animation stored in an animation scene, and
// chain to another event. The player keeps no state of its own beyond what it was made with:
// what it starts lives on the scene's nodes, under the key "<event>-<action index>". The
// primary view owns it; characters and rows share it for their stored animations.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/display/AnimationConfig.h"
#include "app/display/PrimaryFacade.h"
#include "platform/scene/Scene.h"

namespace calc {

class Animation;
using AnimationPtr = std::shared_ptr<Animation>;

class Animation {
public:
    // How long a copied node stays, counted from the start of its action.
    static constexpr double kCloneLifetime = 1.0;

    // `primaryView` is not owned: the player does nothing through it once it is gone.
    Animation(scene::ScenePtr mainScene, scene::ScenePtr appScene,
              std::vector<scene::ScenePtr> animationScenes, AnimationEvents config,
              std::weak_ptr<PrimaryFacade> primaryView);
    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;

    const scene::ScenePtr& mainScene() const { return mainScene_; }
    const scene::ScenePtr& appScene() const { return appScene_; }
    const std::vector<scene::ScenePtr>& animationScenes() const { return animationScenes_; }
    const AnimationEvents& config() const { return config_; }
    // The hosting view, while it is there.
    std::shared_ptr<PrimaryFacade> primaryView() const { return primaryView_.lock(); }

    // Runs the event's actions in order, each action's steps in the order clone, built-in,
    // stored animation, chain; nothing waits for an earlier step. An unknown name is logged; a
    // known one the theme does not define plays nothing.
    void play(std::string_view name);

    // The nodes a "targetNode" value names: with a leading "^", every node below the main
    // scene's root whose name begins with the rest, depth-first; otherwise the first node with
    // exactly that name, if any.
    std::vector<scene::NodePtr> targetNodes(std::string_view targetNode) const;

    // Starts the animation stored on the node `action.animationNode` of the animation scenes
    // on every target, under `key`, with the action's settings: a new player of a copy of that
    // animation, shared by all targets. Nothing happens when the node or its animation is
    // missing (some cases say so on standard output).
    void playStoredAnimation(const AnimationAction& action,
                             const std::vector<scene::NodePtr>& targets, const std::string& key);

    // The first node named `name` in the animation scenes, searched in order.
    scene::NodePtr animationSceneNode(std::string_view name) const;

private:
    void runAction(const AnimationAction& action, const std::string& key);
    void cloneStep(const AnimationAction& action);

    scene::ScenePtr mainScene_;
    scene::ScenePtr appScene_;
    std::vector<scene::ScenePtr> animationScenes_;
    AnimationEvents config_;
    std::weak_ptr<PrimaryFacade> primaryView_;
    // Events being played right now, outermost first: chains that lead back into one of them
    // are refused instead of recursing for ever.
    std::vector<std::string> playing_;
};

}  // namespace calc
