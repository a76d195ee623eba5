/*
 * Plays events by name on a small stage built in code and checks what reaches its nodes. Most
 * tests fill the events, make a player, play one event and then read node state, log records or
 * standard output. Animations taken from the animation scene land on their targets under a key
 * made of the event name and the action's index, such as "equals-0". Where time matters, a test
 * advances the scoped run loop by hand, so delays and endings fall at exact moments.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/display/Animation.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "tests/app/display/AnimationTestSupport.h"

namespace calc {
namespace {

using core::LogLevel;
using test::eventsWith;
using test::Stage;

// Keeps the order of the nodes, so comparing the names also checks the order of the search.
std::vector<std::string> names(const std::vector<scene::NodePtr>& nodes) {
    std::vector<std::string> out;
    for (const auto& node : nodes)
        out.push_back(node->name());
    return out;
}

// Sets the two names and leaves the other fields unset, so the player's own defaults apply to
// them.
AnimationAction stored(std::string node, std::string target) {
    AnimationAction action;
    action.animationNode = std::move(node);
    action.targetNode = std::move(target);
    return action;
}

TEST(AnimationPlayer, UnknownAndUndefinedEvents) {
    core::ScopedRunLoop loop;
    Stage stage;
    auto player = stage.player();
    // Capturing starts once the player exists, so the record counts below cover nothing but
    // play().
    core::LogCapture capture;

    player->play("sparkle");
    EXPECT_EQ(capture.messages("animation", LogLevel::error),
              std::vector<std::string>{"Request to play unknown animation: sparkle"});

    capture.clear();
    // A known name without a definition is no error: it is logged like a normal play and then does
    // nothing.
    player->play("idle");
    EXPECT_EQ(capture.messages("animation", LogLevel::info),
              std::vector<std::string>{"Playing animation: idle"});
    EXPECT_TRUE(capture.messages("animation", LogLevel::error).empty());
    // Only the log line and the interval: nothing was attached anywhere.
    ASSERT_EQ(capture.records().size(), 3u);
    EXPECT_EQ(capture.records()[1].kind, core::LogRecord::Kind::intervalBegin);
    EXPECT_EQ(capture.records()[1].category, "general");
    EXPECT_EQ(capture.records()[1].message, "Animation::play");
    EXPECT_EQ(capture.records()[1].intervalMessage, "animation name: idle");
    EXPECT_EQ(capture.records()[2].kind, core::LogRecord::Kind::intervalEnd);
    // The shared id is what ties the end record to its begin record.
    EXPECT_EQ(capture.records()[2].intervalId, capture.records()[1].intervalId);
    for (const auto& node : {stage.content, stage.spark, stage.numberContainer})
        EXPECT_FALSE(node->hasAnimations());
}

TEST(AnimationPlayer, TargetNodes) {
    Stage stage;
    auto player = stage.player();
    struct Case {
        const char* targetNode;
        std::vector<std::string> expected;
    } cases[] = {
        // "^": every node whose name begins with the rest, depth-first.
        {"^spark", {"spark", "sparkHolder", "spark-1", "spark-2"}},
        {"^spark-", {"spark-1", "spark-2"}},
        // Without it: the first node with exactly that name.
        {"spark", {"spark"}},
        {"spark-2", {"spark-2"}},
        {"spar", {}},
        {"^nothing", {}},
        {"", {}},
        {"^",
         {"numberContainer", "rotatingContent", "spark", "sparkHolder", "spark-1", "spark-2",
          "cameraContainer", "flash"}},
    };
    // An empty target finds nothing, while a bare "^" matches every node below the root, since an
    // empty prefix fits any name. Its list follows the order in which Stage adds the children, a
    // parent before its own children.
    for (const Case& c : cases)
        EXPECT_EQ(names(player->targetNodes(c.targetNode)), c.expected) << c.targetNode;
}

TEST(AnimationPlayer, StoredAnimationSettings) {
    core::ScopedRunLoop loop;
    struct Case {
        const char* name;
        AnimationAction action;
        float repeatCount;
        bool removedOnCompletion;
        bool fillsForward;
        bool fillsBackward;
        double startDelay;
        double blendIn;
        double timeOffset;
        float speed;
        float blendFactor;
    };
    // Starts from an action aimed at "spark-1" and "spark-2" and changes just the fields a case is
    // about. The change has to take the action by reference, or it would alter a copy and be lost.
    auto with = [](auto change) {
        AnimationAction action = stored("Bounce", "^spark-");
        change(action);
        return action;
    };
    // With nothing set, the played copy gets a repeat count of 1 although the stored animation has
    // 0.
    Case cases[] = {
        {"defaults", with([](auto&) {}), 1, true, false, false, 0, 0, 0, 1, 1},
        {"repeat for ever", with([](auto& a) { a.repeatCount = -1; }), scene::kRepeatForever, true,
         false, false, 0, 0, 0, 1, 1},
        {"repeat 3", with([](auto& a) { a.repeatCount = 3; }), 3, true, false, false, 0, 0, 0, 1,
         1},
        {"all set", with([](auto& a) {
             a.removedOnCompletion = false;
             a.fillsForward = true;
             a.fillsBackward = true;
             a.startDelay = 0.25;
             a.blendInDuration = 0.1;
             a.timeOffset = 0.3;
             a.speed = 1.5;
             a.blendFactor = 0.5;
             a.duration = 9;  // carried, not applied
         }),
         1, false, true, true, 0.25, 0.1, 0.3, 1.5f, 0.5f},
    };
    // A new stage for each case, so that players attached by the case before cannot satisfy the
    // checks.
    for (const Case& c : cases) {
        Stage stage;
        auto player = stage.player(eventsWith("equals", {c.action}));
        player->play("equals");

        // "equals-0" is the event's name and the index of its first action.
        auto shared = stage.spark1->animationPlayer("equals-0");
        ASSERT_TRUE(shared) << c.name;
        // One player for every target.
        EXPECT_EQ(stage.spark2->animationPlayer("equals-0"), shared) << c.name;
        // The prefix "^spark-" includes the hyphen, so the plain "spark" must stay untouched.
        EXPECT_FALSE(stage.spark->hasAnimations()) << c.name;
        EXPECT_TRUE(shared->isPlaying()) << c.name;
        // Speed and blend factor belong to the player; the settings checked after them belong to
        // the copied animation.
        EXPECT_EQ(shared->speed(), c.speed) << c.name;
        EXPECT_EQ(shared->blendFactor(), c.blendFactor) << c.name;
        const scene::Animation& a = *shared->animation();
        EXPECT_EQ(a.repeatCount, c.repeatCount) << c.name;
        EXPECT_EQ(a.isRemovedOnCompletion, c.removedOnCompletion) << c.name;
        EXPECT_EQ(a.fillsForward, c.fillsForward) << c.name;
        EXPECT_EQ(a.fillsBackward, c.fillsBackward) << c.name;
        EXPECT_EQ(a.startDelay, c.startDelay) << c.name;
        EXPECT_EQ(a.blendInDuration, c.blendIn) << c.name;
        EXPECT_EQ(a.timeOffset, c.timeOffset) << c.name;
        // Holds for the case that asks for 9 seconds too: the stored length of 1 s stands.
        EXPECT_EQ(a.duration, 1.0) << c.name;

        // A copy: the stored animation and its player are left as they were.
        auto original = stage.bounce->animationPlayer("bounce");
        EXPECT_NE(shared->animation(), original->animation()) << c.name;
        EXPECT_EQ(original->animation()->repeatCount, 0) << c.name;
        EXPECT_TRUE(original->animation()->isRemovedOnCompletion) << c.name;
        EXPECT_FALSE(original->isPlaying()) << c.name;
    }
}

TEST(AnimationPlayer, StoredAnimationPlaysAndIsRemovedOnCompletion) {
    core::ScopedRunLoop loop;
    for (bool removed : {true, false}) {
        Stage stage;
        AnimationAction action = stored("Bounce", "numberContainer");
        // At double speed the stored 1 s move takes 0.5 s.
        action.speed = 2;
        if (!removed) {
            // Keeping the player and holding the end value are separate settings; this case needs
            // both.
            action.removedOnCompletion = false;
            action.fillsForward = true;
        }
        auto player = stage.player(eventsWith("idle", {action}));
        player->play("idle");
        // Half of the 0.5 s run, so y is halfway from 0 to 1.
        loop.loop().advance(0.25);
        EXPECT_NEAR(stage.numberContainer->presentation().position.y, 0.5f, 1e-5) << removed;
        // Now 0.75 s in, past the end. A removed animation leaves the node showing its own y of 0;
        // a kept one that fills forward holds the final 1.
        loop.loop().advance(0.5);
        EXPECT_EQ(stage.numberContainer->animationPlayer("idle-0") == nullptr, removed);
        EXPECT_NEAR(stage.numberContainer->presentation().position.y, removed ? 0.0f : 1.0f, 1e-5)
            << removed;
    }
}

TEST(AnimationPlayer, StoredAnimationConsoleLines) {
    core::ScopedRunLoop loop;
    Stage stage;
    // A node whose stored player has no animation, and one with nothing stored.
    auto empty = scene::Node::make("Empty");
    empty->addAnimationPlayer(scene::AnimationPlayer::make(nullptr), "broken");
    stage.animations->rootNode()->addChildNode(empty);
    stage.animations->rootNode()->addChildNode(scene::Node::make("Bare"));
    auto player = stage.player(eventsWith(
        "copy", {stored("Bounce", "nowhere"), stored("Empty", "spark"), stored("Bare", "spark"),
                 stored("Missing", "spark"), stored("Bounce", "^zzz")}));

    // These messages go to standard output and not to the log, so a LogCapture would not see them.
    testing::internal::CaptureStdout();
    player->play("copy");
    std::string out = testing::internal::GetCapturedStdout();
    // Five actions give three lines: "Bare" and "Missing" are passed over silently. The last line
    // also shows that an action that fails does not stop the ones after it.
    EXPECT_EQ(out,
              "No target nodes found for animatableNode: Bounce\n"
              "Animation player not found for: Empty\n"
              "No target nodes found for animatableNode: Bounce\n");
    EXPECT_FALSE(stage.spark->hasAnimations());
}

TEST(AnimationPlayer, CloneStepAttachesAfterTheDelayAndRemovesAfterOneSecond) {
    struct Case {
        std::optional<double> startDelay;
        double attachedAt;
        double removedAt;
    } cases[] = {
        {std::nullopt, 0, 1.0},
        {0.4, 0.4, 1.0},
        // The removal time passes before the copy is attached: it leaves a second later.
        {1.5, 1.5, 2.5},
    };
    for (const Case& c : cases) {
        // The loop is new for each case and declared before the stage, so it outlives the stage
        // and no pending step carries over to the next case.
        core::ScopedRunLoop loop;
        Stage stage;
        AnimationAction action;
        action.clonableNode = "Confetti";
        action.targetNode = "^spark-";  // the first target is the parent
        action.startDelay = c.startDelay;
        auto player = stage.player(eventsWith("copy", {action}));
        // With the clock at 3 s, attach and removal times counted from zero would already be past,
        // and the checks below would fail.
        loop.loop().advance(3.0);  // the action's moment is when it is played
        double start = loop.loop().now();
        player->play("copy");

        // Searches again at each call, because the copy comes and goes while the test runs.
        auto copyOf = [&] { return stage.spark1->childNode("Confetti", false); };
        EXPECT_FALSE(copyOf()) << "attached synchronously";
        if (c.attachedAt > 0) {
            // Stops a hundredth of a second early and then steps onto the moment itself, which
            // pins the attachment from both sides.
            loop.loop().advance(c.attachedAt - 0.01);
            EXPECT_FALSE(copyOf()) << c.attachedAt;
            loop.loop().advance(0.01);
        } else {
            // Even without a delay the copy waits for the loop; running what is due attaches it
            // without moving the clock.
            loop.loop().runDue();
        }
        auto copy = copyOf();
        ASSERT_TRUE(copy) << c.attachedAt;
        EXPECT_NE(copy, stage.confetti);
        EXPECT_TRUE(copy->childNode("ConfettiPiece"));
        // The original keeps its place in the animation scene, which shows that a copy was
        // attached and the node was not moved.
        EXPECT_EQ(stage.confetti->parent(), stage.animations->rootNode());
        EXPECT_FALSE(stage.spark2->childNode("Confetti", false));

        // The clock stands at the moment of attachment, so this covers what is left until just
        // before the removal. With a delay of 0.4 that is 1.0 - 0.01 - 0.4 = 0.59 s.
        loop.loop().advance(start + c.removedAt - 0.01 - loop.loop().now());
        EXPECT_TRUE(copyOf()) << c.removedAt;
        loop.loop().advance(0.01);
        EXPECT_FALSE(copyOf()) << c.removedAt;
        // The local pointer keeps the copy alive, so its missing parent shows that it was really
        // detached.
        EXPECT_FALSE(copy->parent());
    }
}

TEST(AnimationPlayer, CloneStepNeedsATargetAndTheNode) {
    core::ScopedRunLoop loop;
    Stage stage;
    AnimationAction noTarget;
    noTarget.clonableNode = "Confetti";
    AnimationAction missingNode;
    missingNode.clonableNode = "Streamers";
    missingNode.targetNode = "spark";
    auto player = stage.player(eventsWith("copy", {noTarget, missingNode}));
    player->play("copy");
    // Both actions are turned down while play() runs, not when they would attach, so no timer is
    // left in the loop.
    EXPECT_EQ(loop.loop().pendingCount(), 0u);
    loop.loop().advance(2);
    EXPECT_TRUE(stage.spark->childNodes().empty());
}

TEST(AnimationPlayer, StepsRunInOrderWithinAnAction) {
    core::ScopedRunLoop loop;
    Stage stage;
    // The built-in step runs before the stored one: the stored animation survives the removal.
    AnimationAction action = stored("Bounce", "spark");
    action.nativeAnimation = "removeAllAnimations";
    action.animation = "idle";
    // Something for the removal to take away; without it the test could not tell whether that step
    // ran.
    stage.spark->addAnimation(scene::BasicAnimation::make("opacity"), "old");
    auto events = eventsWith("equals", {action});
    // The chained event aims at another node, so its player cannot be mixed up with the one on
    // "spark".
    events.idle = AnimationEvent{{stored("Bounce", "numberContainer")}};
    auto player = stage.player(events);
    core::LogCapture capture;
    player->play("equals");
    // "old" is gone and "equals-0" is there. Were the steps the other way round, the removal would
    // have taken both.
    EXPECT_EQ(stage.spark->animationKeys(), std::vector<std::string>{"equals-0"});
    // The chained event played at once, under its own keys.
    EXPECT_TRUE(stage.numberContainer->animationPlayer("idle-0"));
    EXPECT_EQ(capture.messages("animation", LogLevel::info),
              (std::vector<std::string>{"Playing animation: equals", "Playing animation: idle"}));
}

TEST(AnimationPlayer, RemoveAllAnimationsPrefixAndExactTargets) {
    core::ScopedRunLoop loop;
    struct Case {
        const char* targetNode;
        std::vector<bool> keeps;  // spark, spark-1, spark-2
    } cases[] = {
        {"^spark", {false, false, false}},
        {"^spark-", {true, false, false}},
        {"spark", {false, true, true}},
        {"spark-9", {true, true, true}},
    };
    for (const Case& c : cases) {
        Stage stage;
        // In the same order as the flags in keeps, which are matched by index below.
        std::vector<scene::NodePtr> nodes = {stage.spark, stage.spark1, stage.spark2};
        for (const auto& node : nodes)
            node->addAnimation(scene::BasicAnimation::make("opacity"), "glow");
        AnimationAction action;
        action.nativeAnimation = "removeAllAnimations";
        action.targetNode = c.targetNode;
        // The player is a temporary and is gone after this line; the removal is already complete
        // when play() returns.
        stage.player(eventsWith("idle", {action}))->play("idle");
        for (std::size_t i = 0; i < nodes.size(); ++i)
            EXPECT_EQ(nodes[i]->hasAnimations(), c.keeps[i]) << c.targetNode << " " << i;
    }
}

TEST(AnimationPlayer, ChainsThatLoopBackAreRefused) {
    core::ScopedRunLoop loop;
    Stage stage;
    AnimationAction toIdle;
    toIdle.animation = "idle";
    AnimationAction toEquals = stored("Bounce", "spark");
    toEquals.animation = "equals";
    // Both actions chain to idle. Idle has ended by the time the second one runs, so playing it
    // again is not a loop and must be allowed.
    AnimationEvents events = eventsWith("equals", {toIdle, toIdle});
    events.idle = AnimationEvent{{toEquals}};
    auto player = stage.player(events);
    core::LogCapture capture;
    player->play("equals");
    // equals -> idle -> (equals refused), twice.
    EXPECT_EQ(capture.count("Playing animation: idle"), 2u);
    // The play line is logged before the refusal, so refused plays count as well: one real play
    // and two refused ones make 3.
    EXPECT_EQ(capture.count("Playing animation: equals"), 3u);
    EXPECT_EQ(
        capture.messages("animation", LogLevel::error),
        std::vector<std::string>(2, "Animation equals chains back to itself; not played again"));
    // The refusal affects just the chain step: the stored animation of the same action still
    // plays.
    EXPECT_TRUE(stage.spark->animationPlayer("idle-0"));
    // A later, separate play starts afresh: now idle is the one refused.
    capture.clear();
    player->play("idle");
    // Idle plays equals once, and each of the two actions in equals then tries idle again, which
    // gives the two refusals below.
    EXPECT_EQ(capture.count("Playing animation: equals"), 1u);
    EXPECT_EQ(
        capture.messages("animation", LogLevel::error),
        std::vector<std::string>(2, "Animation idle chains back to itself; not played again"));
}

}  // namespace
}  // namespace calc
