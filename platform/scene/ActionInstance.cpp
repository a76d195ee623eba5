/*
 * Runs an action tree on one node. Leaf kinds end at once or schedule their end on the run loop,
 * while sequences, groups and repeats create child instances and listen to their onEnd. The end
 * time a child reports becomes the start time of whatever follows, so run loop lateness does not
 * add up along a chain. Children that take no time end inside start, so a whole run of them can
 * pass in one nested call. Cancelling goes down the tree and silences every later report.
 */
#include "platform/scene/ActionInstance.h"

#include <algorithm>

#include "platform/scene/Node.h"
#include "platform/scene/SceneLog.h"

namespace scene::detail {

std::shared_ptr<ActionInstance> ActionInstance::make(ActionPtr action, std::weak_ptr<Node> node) {
    return std::make_shared<ActionInstance>(core::Passkey<ActionInstance>{}, std::move(action),
                                            std::move(node));
}

void ActionInstance::at(double time, std::function<void(ActionInstance&)> step) {
    auto& loop = core::RunLoop::main();
    std::weak_ptr<ActionInstance> weak = weak_from_this();
    // A moment already past is clamped to no delay, but the step still reports its nominal time. A
    // wait of 0.5 started at 2.0 may fire at 2.516 and finishes with 2.5; a following wait of 1
    // then ends at 3.5, 0.984 from now.
    pending_ = loop.asyncAfter(std::max(time - loop.now(), 0.0), [weak, step = std::move(step)] {
        auto self = weak.lock();
        if (self && !self->isCancelled_) step(*self);
    });
}

void ActionInstance::finish(double time) {
    // A block run by this action may cancel it before start gets here, and then no end may be
    // reported.
    if (hasEnded_ || isCancelled_) return;
    hasEnded_ = true;
    // The parent may drop this instance while being told.
    auto keep = shared_from_this();
    if (onEnd) onEnd(time);
}

void ActionInstance::cancel() {
    if (isCancelled_) return;
    isCancelled_ = true;
    if (pending_) pending_->cancel();
    motionDemand_.release();
    // The id is zero again once a motion has ended, so a late cancel leaves the node's values
    // alone.
    if (motionId_ != 0) {
        // The node stays where the move or fade has brought it.
        if (auto node = node_.lock()) {
            // Read both values before erasing the motion, because the in-between value is only
            // there while the motion is listed.
            float opacity = node->opacity();
            glm::vec3 position = node->position();
            std::erase_if(node->motions_, [&](const Node::Motion& m) { return m.id == motionId_; });
            node->setOpacity(opacity);
            node->setPosition(position);
        }
    }
    for (auto& child : children_)
        child->cancel();
    children_.clear();
}

void ActionInstance::start(double time) {
    // Holding the node for the whole call keeps it alive even if removal from its parent drops its
    // last other owner.
    auto node = node_.lock();
    if (!node || isCancelled_) return;
    const Action& a = *action_;
    switch (a.kind()) {
        case Action::Kind::moveTo:
        case Action::Kind::moveBy:
        case Action::Kind::fadeOpacityTo: startMotion(*node, time); return;
        case Action::Kind::wait:
            at(time + a.ownDuration(),
               [t = time + a.ownDuration()](ActionInstance& self) { self.finish(t); });
            return;
        case Action::Kind::runBlock:
            if (a.block()) a.block()(*node);
            finish(time);
            return;
        case Action::Kind::removeFromParent:
            node->removeFromParentNode();
            finish(time);
            return;
        case Action::Kind::playAudio: {
            if (a.audioSource()) a.audioSource()->play(node);
            double wait = a.duration();
            if (wait > 0) {
                at(time + wait, [t = time + wait](ActionInstance& self) { self.finish(t); });
            } else {
                finish(time);
            }
            return;
        }
        case Action::Kind::sequence: startChild(0, time); return;
        case Action::Kind::group: {
            if (a.actions().empty()) {
                finish(time);
                return;
            }
            // The full count and every onEnd are set before any child starts; otherwise an instant
            // first child could end the group early.
            remaining_ = a.actions().size();
            latestEnd_ = time;
            for (const auto& childAction : a.actions()) {
                children_.push_back(make(childAction, node_));
            }
            // Iterates over a copy because a child's start can run a block that cancels this
            // group, which clears children_.
            auto children = children_;
            std::weak_ptr<ActionInstance> weak = weak_from_this();
            for (auto& child : children) {
                child->onEnd = [weak](double end) {
                    auto self = weak.lock();
                    if (!self || self->isCancelled_) return;
                    // Children may report in any order; ends of 3.0 and 2.5 both lead to a group
                    // end of 3.0.
                    self->latestEnd_ = std::max(self->latestEnd_, end);
                    if (--self->remaining_ == 0) self->finish(self->latestEnd_);
                };
            }
            for (auto& child : children)
                child->start(time);
            return;
        }
        case Action::Kind::repeat: startIteration(time); return;
    }
}

void ActionInstance::startMotion(Node& node, double time) {
    const Action& a = *action_;
    bool isOpacity = a.kind() == Action::Kind::fadeOpacityTo;
    // Opacity travels in x. The start value is read now, so a moveBy of 2 in x from x = 1 targets
    // 3.
    glm::vec3 from = isOpacity ? glm::vec3(node.opacity(), 0, 0) : node.position();
    glm::vec3 to = a.kind() == Action::Kind::moveBy ? from + a.vector() : a.vector();
    motionId_ = node.nextMotionId_++;
    node.motions_.push_back(
        Node::Motion{motionId_, isOpacity, from, to, time, a.ownDuration(), a.timing()});
    motionDemand_.hold();
    double end = time + a.ownDuration();
    at(end, [end, to, isOpacity](ActionInstance& self) {
        self.motionDemand_.release();
        if (auto n = self.node_.lock()) {
            std::erase_if(n->motions_,
                          [&](const Node::Motion& m) { return m.id == self.motionId_; });
            if (isOpacity) {
                n->setOpacity(to.x);
            } else {
                n->setPosition(to);
            }
        }
        self.motionId_ = 0;
        self.finish(end);
    });
}

void ActionInstance::startChild(std::size_t index, double time) {
    const auto& actions = action_->actions();
    if (index >= actions.size()) {
        finish(time);
        return;
    }
    auto child = make(actions[index], node_);
    children_.assign(1, child);
    std::weak_ptr<ActionInstance> weak = weak_from_this();
    child->onEnd = [weak, index](double end) {
        auto self = weak.lock();
        if (self && !self->isCancelled_) self->startChild(index + 1, end);
    };
    child->start(time);
}

void ActionInstance::startIteration(double time) {
    const Action& a = *action_;
    // With a count of 3, iterations start while iteration_ is 0, 1 and 2, and the fourth call
    // finishes. A negative count skips this limit.
    if (a.actions().empty() || (a.count() >= 0 && iteration_ >= a.count())) {
        finish(time);
        return;
    }
    ++iteration_;
    auto child = make(a.actions().front(), node_);
    children_.assign(1, child);
    std::weak_ptr<ActionInstance> weak = weak_from_this();
    child->onEnd = [weak, time](double end) {
        auto self = weak.lock();
        if (!self || self->isCancelled_) return;
        if (self->action_->count() < 0 && end <= time) {
            // An endless repeat of something that takes no time would never yield.
            sceneLog().error("Stopping an endless repeat of an action that takes no time");
            self->finish(end);
            return;
        }
        self->startIteration(end);
    };
    child->start(time);
}

}  // namespace scene::detail
