/*
 * Runs node actions on a scoped run loop and checks what they do to a node as time passes. Tests
 * start an action with runAction, step the clock with advance or only deliver due work with
 * runDue, then read the node. Unlike the animations tested elsewhere, a move or fade here writes
 * the node's own model value as it goes. Keys, completion callbacks, the lifetime of the node and
 * the count of held frame demands are checked on the same clock.
 */
#include <gtest/gtest.h>

#include "platform/core/FrameDemand.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/scene/Node.h"

namespace scene {
namespace {

// Records the node name and loop time of each play call instead of making sound. A null node is
// recorded with an empty name.
class FakeSound : public AudioSource {
public:
    void play(const std::shared_ptr<Node>& node) override {
        plays.push_back({node ? node->name() : "", core::RunLoop::main().now()});
    }
    // Falls between the two checks of the waiting case below, at 0.7 and 0.9 seconds.
    double duration() const override { return 0.8; }
    std::vector<std::pair<std::string, double>> plays;
};

// Members are built in this order and destroyed in reverse: loop refers into scoped, so scoped
// must come first, and the nodes go away before the run loop does.
class ActionTest : public ::testing::Test {
protected:
    core::ScopedRunLoop scoped;
    core::RunLoop& loop = scoped.loop();
    NodePtr parent = Node::make("parent");
    NodePtr node = Node::make("node");
    void SetUp() override { parent->addChildNode(node); }
};

TEST_F(ActionTest, MoveToChangesTheModelValueOverItsDuration) {
    struct Row {
        const char* name;
        TimingFunction timing;
        float xAtHalf;
    };
    // Halfway values for a move from 0 to 10. Ease in and ease out mirror each other: 3.1536 and
    // 6.8464 add up to 10.
    const Row rows[] = {
        {"linear", TimingFunction::linear(), 5},
        {"ease in", TimingFunction::easeIn(), 10 * 0.31536f},
        {"ease out", TimingFunction::easeOut(), 10 * 0.68464f},
        {"ease in-out", TimingFunction::easeInEaseOut(), 5},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The clock runs on from row to row, so a fresh node gives each row its own start.
        auto n = Node::make();
        n->setPosition({0, 1, 2});
        n->runAction(Action::moveTo({10, 1, 2}, 1.0, row.timing));
        EXPECT_TRUE(n->hasActions());
        loop.advance(0.5);
        // Model and presentation agree in mid-move because the action writes the model value
        // itself.
        EXPECT_NEAR(n->position().x, row.xAtHalf, 1e-3);
        EXPECT_NEAR(n->presentation().position.x, row.xAtHalf, 1e-3);
        loop.advance(0.5);
        // Compared exactly: the last step has to land on the target, not merely near it.
        EXPECT_EQ(n->position(), glm::vec3(10, 1, 2));
        EXPECT_FALSE(n->hasActions());
    }
}

TEST_F(ActionTest, SequenceRunsStepsBackToBack) {
    std::vector<double> blockTimes;
    bool completed = false;
    // The move fills 0 to 1, the wait 1 to 1.5, then the block and the removal take no time and
    // both fall at 1.5.
    node->runAction(Action::sequence({Action::moveBy({4, 0, 0}, 1.0), Action::wait(0.5),
                                      Action::run([&](Node& n) {
                                          blockTimes.push_back(loop.now());
                                          EXPECT_EQ(n.position().x, 4);
                                      }),
                                      Action::removeFromParentNode()}),
                    "", [&] { completed = true; });
    // 1.25 lies inside the wait: the move is done but the block has not run.
    loop.advance(1.25);
    EXPECT_FLOAT_EQ(node->position().x, 4);
    EXPECT_TRUE(blockTimes.empty());
    EXPECT_EQ(node->parent(), parent);
    loop.advance(0.25);
    EXPECT_EQ(blockTimes, std::vector<double>{1.5});
    EXPECT_FALSE(node->parent());
    // The completion comes on a later turn of the run loop.
    loop.runDue();
    EXPECT_TRUE(completed);
}

TEST_F(ActionTest, GroupEndsWithItsLongestAction) {
    double completedAt = -1;
    node->runAction(Action::group({Action::moveTo({1, 0, 0}, 1.0), Action::fadeOpacityTo(0, 2.0)}),
                    "g", [&] { completedAt = loop.now(); });
    // Members run side by side, so the group lasts max(1, 2) = 2 seconds, not 3.
    EXPECT_EQ(Action::group({Action::wait(1), Action::wait(2)})->duration(), 2);
    loop.advance(1.0);
    EXPECT_FLOAT_EQ(node->position().x, 1);
    EXPECT_FLOAT_EQ(node->opacity(), 0.5f);
    loop.advance(1.0);
    EXPECT_FLOAT_EQ(node->opacity(), 0);
    EXPECT_DOUBLE_EQ(completedAt, 2.0);
}

TEST_F(ActionTest, RepeatAndRepeatForever) {
    // Three passes of 0.5 seconds, each moving on from where the last one ended. At 1.25 two
    // passes and half of the third are done: 1 + 1 + 0.5 = 2.5.
    node->runAction(Action::repeat(Action::moveBy({1, 0, 0}, 0.5), 3));
    loop.advance(1.25);
    EXPECT_FLOAT_EQ(node->position().x, 2.5);
    loop.advance(1);
    EXPECT_FLOAT_EQ(node->position().x, 3);
    EXPECT_FALSE(node->hasActions());

    int ticks = 0;
    node->runAction(Action::repeatForever(
                        Action::sequence({Action::wait(1), Action::run([&](Node&) { ++ticks; })})),
                    "tick");
    // One long advance still has to run each pass in turn: ticks fall at 1 to 10 seconds after the
    // start, and the eleventh would be at 11.
    loop.advance(10.5);
    EXPECT_EQ(ticks, 10);
    EXPECT_TRUE(node->action("tick"));
    node->removeAction("tick");
    loop.advance(5);
    EXPECT_EQ(ticks, 10);

    // Endless repeats of nothing would never yield: stopped with a log line.
    core::LogCapture logs;
    // The block runs inside runAction, before any advance, so ticks goes from 10 to 11 once and
    // the repeat is dropped.
    node->runAction(Action::repeatForever(Action::run([&](Node&) { ++ticks; })));
    EXPECT_EQ(ticks, 11);
    EXPECT_FALSE(node->hasActions());
    EXPECT_EQ(logs.count("Stopping an endless repeat of an action that takes no time"), 1u);
}

TEST_F(ActionTest, KeysReplaceAndRemove) {
    node->runAction(Action::moveTo({10, 0, 0}, 1.0), "move");
    loop.advance(0.5);
    node->runAction(Action::moveTo({5, 5, 0}, 1.0), "move");
    // The replaced move stops where it was; the new one starts from there.
    EXPECT_NEAR(node->position().x, 5, 1e-4);
    loop.advance(0.5);
    // The new move goes from (5, 0, 0) to (5, 5, 0), so halfway x is still 5 and y is 2.5.
    EXPECT_NEAR(node->position().y, 2.5, 1e-4);
    node->removeAction("move");
    EXPECT_FALSE(node->hasActions());
    // A removed move leaves the node where it was.
    loop.advance(1);
    EXPECT_NEAR(node->position().x, 5, 1e-4);
    EXPECT_NEAR(node->position().y, 2.5, 1e-4);
    node->runAction(Action::wait(1), "a");
    node->runAction(Action::wait(1), "b");
    node->removeAllActions();
    EXPECT_FALSE(node->hasActions());
}

TEST_F(ActionTest, PlayAudioStartsTheSoundThroughTheNode) {
    auto sound = std::make_shared<FakeSound>();
    bool done = false;
    // Without waiting, the action is over as soon as the sound starts, so runDue is enough and the
    // clock need not move.
    node->runAction(Action::playAudio(sound, false), "", [&] { done = true; });
    loop.runDue();
    ASSERT_EQ(sound->plays.size(), 1u);
    EXPECT_EQ(sound->plays[0].first, "node");
    EXPECT_TRUE(done);

    done = false;
    // With waiting, the action lasts as long as the sound reports, 0.8 seconds.
    node->runAction(Action::playAudio(sound, true), "", [&] { done = true; });
    loop.advance(0.7);
    EXPECT_FALSE(done);
    loop.advance(0.2);
    EXPECT_TRUE(done);
    EXPECT_EQ(sound->plays.size(), 2u);
}

TEST_F(ActionTest, ActionsOfAGoneNodeStopQuietly) {
    bool completed = false;
    int runs = 0;
    auto temporary = Node::make();
    temporary->runAction(
        Action::sequence({Action::moveTo({1, 1, 1}, 1.0), Action::run([&](Node&) { ++runs; })}), "",
        [&] { completed = true; });
    // The running action must not keep its node alive. Once the node is gone neither the block nor
    // the completion is called, whereas an animation in that position reports false.
    temporary.reset();
    loop.advance(2);
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(completed);
}

// Hosts draw every frame while a move or fade is under way; waits and blocks step on the run
// loop and need no frames of their own.
TEST_F(ActionTest, MovesAndFadesDemandFramesWhileTheyRun) {
    // The count is shared beyond this test, so only the difference from its starting value is
    // checked.
    const int before = core::FrameDemand::heldCount();
    auto held = [&] { return core::FrameDemand::heldCount() - before; };
    node->runAction(Action::sequence({Action::wait(1), Action::moveBy({1, 0, 0}, 0.5)}));
    EXPECT_EQ(held(), 0);
    // 0.25 seconds into the move, which runs from 1 to 1.5. The wait before it held nothing.
    loop.advance(1.25);
    EXPECT_EQ(held(), 1);
    loop.advance(0.5);
    EXPECT_EQ(held(), 0);

    node->runAction(Action::fadeOpacityTo(0, 1), "fade");
    // The demand is taken in runAction and given back in removeAction, with no turn of the loop
    // between.
    EXPECT_EQ(held(), 1);
    node->removeAction("fade");
    EXPECT_EQ(held(), 0);

    node->runAction(Action::moveBy({1, 0, 0}, 1));
    parent->removeFromParentNode();
    // The parent was given the node as a child, so both pointers are dropped to let the node go
    // while its move is still running.
    node.reset();
    parent.reset();
    EXPECT_EQ(held(), 0);
}

}  // namespace
}  // namespace scene
