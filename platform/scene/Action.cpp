/*
 * Builds the immutable action tree and works out how long it takes. Each factory makes an object
 * of one kind, fills in just the fields that kind reads, and hands it out as a pointer to const.
 * Children are held by shared pointer, so one action can appear in several trees, and duration()
 * recurses through them.
 */
#include "platform/scene/Action.h"

#include <algorithm>
#include <limits>

namespace scene {

namespace {

// Drops null children up front, so duration() and the code that runs the children can dereference
// each one unchecked. The result may be empty.
std::vector<ActionPtr> withoutNulls(std::vector<ActionPtr> actions) {
    std::erase(actions, nullptr);
    return actions;
}

}  // namespace

ActionPtr Action::moveTo(const glm::vec3& position, double duration, TimingFunction timing) {
    auto a = make(Kind::moveTo);
    a->vector_ = position;
    a->duration_ = std::max(duration, 0.0);
    a->timing_ = timing;
    return a;
}

ActionPtr Action::moveBy(const glm::vec3& delta, double duration, TimingFunction timing) {
    auto a = make(Kind::moveBy);
    a->vector_ = delta;
    a->duration_ = std::max(duration, 0.0);
    a->timing_ = timing;
    return a;
}

// The opacity travels in the x component of the shared vector; y and z stay unused.
ActionPtr Action::fadeOpacityTo(float opacity, double duration, TimingFunction timing) {
    auto a = make(Kind::fadeOpacityTo);
    a->vector_ = glm::vec3(opacity, 0, 0);
    a->duration_ = std::max(duration, 0.0);
    a->timing_ = timing;
    return a;
}

ActionPtr Action::wait(double duration) {
    auto a = make(Kind::wait);
    a->duration_ = std::max(duration, 0.0);
    return a;
}

ActionPtr Action::run(std::function<void(Node&)> block) {
    auto a = make(Kind::runBlock);
    a->block_ = std::move(block);
    return a;
}

ActionPtr Action::removeFromParentNode() {
    return make(Kind::removeFromParent);
}

ActionPtr Action::playAudio(AudioSourcePtr source, bool waitForCompletion) {
    auto a = make(Kind::playAudio);
    a->audio_ = std::move(source);
    a->waits_ = waitForCompletion;
    return a;
}

ActionPtr Action::sequence(std::vector<ActionPtr> actions) {
    auto a = make(Kind::sequence);
    a->actions_ = withoutNulls(std::move(actions));
    return a;
}

ActionPtr Action::group(std::vector<ActionPtr> actions) {
    auto a = make(Kind::group);
    a->actions_ = withoutNulls(std::move(actions));
    return a;
}

// A negative count becomes 0, because -1 is reserved for repeating forever. A null action leaves
// the child list empty, which counts as a repeat that takes no time.
ActionPtr Action::repeat(ActionPtr action, int count) {
    auto a = make(Kind::repeat);
    a->actions_ = withoutNulls({std::move(action)});
    a->count_ = std::max(count, 0);
    return a;
}

ActionPtr Action::repeatForever(ActionPtr action) {
    auto a = make(Kind::repeat);
    a->actions_ = withoutNulls({std::move(action)});
    a->count_ = -1;
    return a;
}

// Nominal seconds, computed anew on each call. A sequence adds its children and a group takes the
// longest: waits of 0.5 and 1.5 give 2 in a sequence, 1.5 in a group, and that sequence repeated 3
// times gives 6.
double Action::duration() const {
    switch (kind_) {
        case Kind::moveTo:
        case Kind::moveBy:
        case Kind::fadeOpacityTo:
        case Kind::wait: return duration_;
        case Kind::runBlock:
        case Kind::removeFromParent: return 0;
        // A sound counts only when the action waits for it and has a source; otherwise the action
        // is instantaneous.
        case Kind::playAudio: return waits_ && audio_ ? std::max(audio_->duration(), 0.0) : 0;
        case Kind::sequence: {
            double total = 0;
            for (const auto& a : actions_)
                total += a->duration();
            return total;
        }
        case Kind::group: {
            double longest = 0;
            for (const auto& a : actions_)
                longest = std::max(longest, a->duration());
            return longest;
        }
        case Kind::repeat: {
            double once = actions_.empty() ? 0 : actions_.front()->duration();
            // Repeating something that takes no time forever counts as 0, not infinity.
            if (count_ < 0) return once > 0 ? std::numeric_limits<double>::infinity() : 0;
            return once * count_;
        }
    }
    return 0;
}

}  // namespace scene
