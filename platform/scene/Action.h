#pragma once

// Actions change a node over time on the run loop's clock: move it, fade it, wait, run a block,
// take it out of its parent, play a sound through it, and combine these in sequences, groups and
// repeats. An Action is an immutable description that can be run on many nodes
// (Node::runAction); the running state lives with the node. Moves and fades change the node's
// model values: while one runs, reading the value gives the in-between value, and at its end
// the target is stored.

#include <functional>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Passkey.h"
#include "platform/scene/AudioSource.h"
#include "platform/scene/TimingFunction.h"

namespace scene {

class Node;
class Action;
using ActionPtr = std::shared_ptr<const Action>;

class Action {
public:
    enum class Kind {
        moveTo,
        moveBy,
        fadeOpacityTo,
        wait,
        runBlock,
        removeFromParent,
        playAudio,
        sequence,
        group,
        repeat,
    };

    static ActionPtr moveTo(const glm::vec3& position, double duration,
                            TimingFunction timing = TimingFunction::linear());
    static ActionPtr moveBy(const glm::vec3& delta, double duration,
                            TimingFunction timing = TimingFunction::linear());
    static ActionPtr fadeOpacityTo(float opacity, double duration,
                                   TimingFunction timing = TimingFunction::linear());
    static ActionPtr wait(double duration);
    // Runs `block` with the node (on the run loop, at its turn in the action).
    static ActionPtr run(std::function<void(Node&)> block);
    static ActionPtr removeFromParentNode();
    // Starts the sound through the node; when `waitForCompletion` is false the action ends at
    // once, else after the sound's duration.
    static ActionPtr playAudio(AudioSourcePtr source, bool waitForCompletion);
    static ActionPtr sequence(std::vector<ActionPtr> actions);
    static ActionPtr group(std::vector<ActionPtr> actions);
    static ActionPtr repeat(ActionPtr action, int count);
    static ActionPtr repeatForever(ActionPtr action);

    Kind kind() const { return kind_; }
    // Seconds the action takes; infinite for repeatForever (of a non-empty action).
    double duration() const;

    // For the runner.
    double ownDuration() const { return duration_; }
    const glm::vec3& vector() const { return vector_; }
    const TimingFunction& timing() const { return timing_; }
    const std::function<void(Node&)>& block() const { return block_; }
    const AudioSourcePtr& audioSource() const { return audio_; }
    bool waitsForCompletion() const { return waits_; }
    const std::vector<ActionPtr>& actions() const { return actions_; }
    // Repeat count; -1 for ever.
    int count() const { return count_; }

    // Made by the factories above.
    Action(core::Passkey<Action>, Kind kind) : kind_(kind) {}

private:
    static std::shared_ptr<Action> make(Kind kind) {
        return std::make_shared<Action>(core::Passkey<Action>{}, kind);
    }

    Kind kind_;
    double duration_ = 0;
    glm::vec3 vector_{0.0f};
    TimingFunction timing_;
    std::function<void(Node&)> block_;
    AudioSourcePtr audio_;
    bool waits_ = false;
    std::vector<ActionPtr> actions_;
    int count_ = 1;
};

}  // namespace scene
