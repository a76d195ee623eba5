/*
 * Plays a theme event by turning its actions into changes on the main scene. play() looks the
 * event up in the config and hands each action to runAction(), which applies whichever of its four
 * steps the action names and may re-enter play() for a chained event. Targets are looked up in the
 * main scene by name at that moment, while source nodes and stored animations come from the
 * animation scenes. Nested play() calls share playing_, which has to be pushed and popped in
 * balance.
 */
#include "app/display/Animation.h"

#include <algorithm>
#include <iostream>

#include "app/AppLog.h"
#include "app/display/NativeAnimations.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"

namespace calc {

Animation::Animation(scene::ScenePtr mainScene, scene::ScenePtr appScene,
                     std::vector<scene::ScenePtr> animationScenes, AnimationEvents config,
                     std::weak_ptr<PrimaryFacade> primaryView)
    : mainScene_(std::move(mainScene)),
      appScene_(std::move(appScene)),
      animationScenes_(std::move(animationScenes)),
      config_(std::move(config)),
      primaryView_(std::move(primaryView)) {
    // animationSceneNode() dereferences each scene unchecked, so null entries have to go here.
    std::erase(animationScenes_, nullptr);
}

void Animation::play(std::string_view name) {
    applog::animation().info("Playing animation: %{public}s", name);
    core::ScopedInterval interval(applog::general(), "Animation::play",
                                  "animation name: %{public}s", name);
    // Two kinds of absence are told apart: a null pointer means the name is unknown, and a pointer
    // to an empty optional means the theme leaves that event out.
    const std::optional<AnimationEvent>* event = config_.find(name);
    if (!event) {
        applog::animation().error("Request to play unknown animation: %{public}s", name);
        return;
    }
    if (!event->has_value()) return;
    // If "intro" chains to "idle" and "idle" back to "intro", playing_ holds both names at this
    // point and the second "intro" is refused. Two actions that chain to the same event one after
    // the other are fine, because the name is popped in between.
    if (std::find(playing_.begin(), playing_.end(), name) != playing_.end()) {
        applog::animation().error("Animation %{public}s chains back to itself; not played again",
                                  name);
        return;
    }

    playing_.emplace_back(name);
    const std::vector<AnimationAction>& actions = (*event)->actions;
    // The index keeps the keys of one event apart: "intro-0", "intro-1" and so on. A chained event
    // builds keys from its own name.
    for (std::size_t index = 0; index < actions.size(); ++index)
        runAction(actions[index], std::string(name) + "-" + std::to_string(index));
    playing_.pop_back();
}

// The steps are independent, so one action can use several of them. An absent targetNode becomes
// an empty name, which targetNodes() answers with no nodes.
void Animation::runAction(const AnimationAction& action, const std::string& key) {
    if (action.clonableNode) cloneStep(action);
    if (action.nativeAnimation) NativeAnimations::run(*this, action, key);
    if (action.animationNode) {
        playStoredAnimation(action, targetNodes(action.targetNode.value_or("")), key);
    }
    if (action.animation) play(*action.animation);
}

std::vector<scene::NodePtr> Animation::targetNodes(std::string_view targetNode) const {
    std::vector<scene::NodePtr> nodes;
    if (!mainScene_ || targetNode.empty()) return nodes;
    const scene::NodePtr& root = mainScene_->rootNode();
    // "^digit" matches both "digit1" and "digit2". A lone "^" leaves an empty prefix, which every
    // name begins with.
    if (targetNode.starts_with('^')) {
        std::string_view prefix = targetNode.substr(1);
        return root->childNodes(
            [prefix](const scene::Node& node) { return node.name().starts_with(prefix); });
    }
    if (auto node = root->childNode(targetNode)) nodes.push_back(std::move(node));
    return nodes;
}

scene::NodePtr Animation::animationSceneNode(std::string_view name) const {
    for (const auto& animationScene : animationScenes_) {
        if (auto node = animationScene->rootNode()->childNode(name)) return node;
    }
    return nullptr;
}

// Only the first target becomes the parent, even when a "^" name matches several. Both timers
// start now: with a startDelay of 0.4 the copy is attached at 0.4 s and removed at 1.0 s. With
// 1.5, the removal at 1.0 s finds no parent and sets the flag, so the copy leaves at 2.5 s.
void Animation::cloneStep(const AnimationAction& action) {
    auto targets = targetNodes(action.targetNode.value_or(""));
    if (targets.empty()) return;
    auto source = animationSceneNode(*action.clonableNode);
    if (!source) return;

    scene::NodePtr copy = source->clone();
    std::weak_ptr<scene::Node> parent = targets.front();
    // A copy whose removal time passed before it was attached (a start delay of a second or
    // more) leaves a second after attaching instead of staying for good.
    auto removalPassed = std::make_shared<bool>(false);
    core::RunLoop& loop = core::RunLoop::main();
    // The closure holds the copy strongly because nothing else owns it before it is attached. The
    // parent is held weakly, so a pending timer doesn't keep it alive; if it has gone, the copy is
    // dropped with the closure.
    loop.asyncAfter(action.startDelay.value_or(0), [copy, parent, removalPassed] {
        auto host = parent.lock();
        if (!host) return;
        host->addChildNode(copy);
        if (!*removalPassed) return;
        std::weak_ptr<scene::Node> attached = copy;
        core::RunLoop::main().asyncAfter(kCloneLifetime, [attached] {
            if (auto node = attached.lock()) node->removeFromParentNode();
        });
    });
    loop.asyncAfter(kCloneLifetime, [weakCopy = std::weak_ptr<scene::Node>(copy), removalPassed] {
        auto node = weakCopy.lock();
        if (node && node->parent()) {
            node->removeFromParentNode();
        } else {
            *removalPassed = true;
        }
    });
}

void Animation::playStoredAnimation(const AnimationAction& action,
                                    const std::vector<scene::NodePtr>& targets,
                                    const std::string& key) {
    if (!action.animationNode) return;
    const std::string& name = *action.animationNode;
    if (targets.empty()) {
        std::cout << "No target nodes found for animatableNode: " << name << std::endl;
        return;
    }
    auto source = animationSceneNode(name);
    if (!source) return;
    // Only the animation under the first key is used, even if the node stores more.
    auto keys = source->animationKeys();
    if (keys.empty()) return;
    auto stored = source->animationPlayer(keys.front());
    if (!stored || !stored->animation()) {
        std::cout << "Animation player not found for: " << name << std::endl;
        return;
    }

    // The settings below go on a copy, so the stored animation stays unchanged for other actions
    // and callers.
    scene::AnimationPtr animation = stored->animation()->copy();
    animation->fillsBackward = action.fillsBackward.value_or(false);
    animation->fillsForward = action.fillsForward.value_or(false);
    // -1 in the file stands for endless repetition; an absent value plays the animation once.
    double repeatCount = action.repeatCount.value_or(1);
    animation->repeatCount =
        repeatCount == -1 ? scene::kRepeatForever : static_cast<float>(repeatCount);
    animation->isRemovedOnCompletion = action.removedOnCompletion.value_or(true);
    animation->startDelay = action.startDelay.value_or(0);
    animation->blendInDuration = action.blendInDuration.value_or(0);
    animation->timeOffset = action.timeOffset.value_or(0);

    auto player = scene::AnimationPlayer::make(std::move(animation));
    player->setBlendFactor(static_cast<float>(action.blendFactor.value_or(1)));
    player->setSpeed(static_cast<float>(action.speed.value_or(1)));
    for (const auto& target : targets)
        target->addAnimationPlayer(player, key);
    player->play();
}

}  // namespace calc
