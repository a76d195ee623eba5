#pragma once

// The running state of one action on one node (internal to the scene graph). Each instance
// starts at a given moment and reports its end time to its parent, so a sequence's next step
// starts exactly when the previous one ended, whatever the host's frame times. Timed steps
// wait on the run loop; scheduled work holds the instance weakly.

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/FrameDemand.h"
#include "platform/core/Passkey.h"
#include "platform/core/RunLoop.h"
#include "platform/scene/Action.h"

namespace scene {

class Node;

namespace detail {

class ActionInstance : public std::enable_shared_from_this<ActionInstance> {
public:
    static std::shared_ptr<ActionInstance> make(ActionPtr action, std::weak_ptr<Node> node);
    ActionInstance(core::Passkey<ActionInstance>, ActionPtr action, std::weak_ptr<Node> node)
        : action_(std::move(action)), node_(std::move(node)) {}

    // Told once with the moment the action ended.
    std::function<void(double endTime)> onEnd;

    // Starts the action as of `time` (the run loop's time or earlier).
    void start(double time);
    // Stops it where it is; no end is reported.
    void cancel();

private:
    void finish(double time);
    void at(double time, std::function<void(ActionInstance&)> step);
    void startMotion(Node& node, double time);
    void startChild(std::size_t index, double time);
    void startIteration(double time);

    ActionPtr action_;
    std::weak_ptr<Node> node_;
    bool isCancelled_ = false;
    bool hasEnded_ = false;
    core::WorkItemPtr pending_;
    std::uint64_t motionId_ = 0;
    // Held while a move or fade is under way.
    core::FrameDemand motionDemand_;
    std::vector<std::shared_ptr<ActionInstance>> children_;
    std::size_t remaining_ = 0;
    double latestEnd_ = 0;
    int iteration_ = 0;
};

}  // namespace detail
}  // namespace scene
