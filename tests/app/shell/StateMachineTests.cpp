/*
 * These tests drive a state machine that belongs to a fake system and check what it does from one
 * shared journal of strings. Recording states write to the same journal as the system, so
 * comparing the whole journal checks both which calls were made and their order. A typical test
 * installs a state with a transition, clears the journal to drop the entry noise, delivers an
 * input and compares what was written. Scripted reactions let a state answer with a transition,
 * make one from inside its handler, or do both.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app/shell/StateMachine.h"
#include "platform/core/Log.h"
#include "tests/app/shell/FakeSystem.h"

namespace calc {
namespace {

using test::FakeSystem;
using test::Journal;

// What a recording state does in a handler: journal it, then run the scripted reaction, if any,
// and answer the scripted transition.
struct Reaction {
    // May be left empty, in which case the handler only journals and answers.
    std::function<void(System&)> during;
    // Empty means the handler asks for no transition.
    std::optional<StateTransition> answer;
};

// Each handler passes its own name to handle(), and that name is both the journal text and the key
// into the reactions. A key that matches no handler name raises no error: the reaction just never
// runs.
class RecordingState : public State {
public:
    // The journal is shared, so entries of several states land in one sequence and their relative
    // order can be compared.
    RecordingState(std::string name, std::shared_ptr<Journal> journal)
        : name_(std::move(name)), journal_(std::move(journal)) {}

    std::map<std::string, Reaction> reactions;

    void enter(System&) override { note("enter"); }
    void exit(System&) override { note("exit"); }

    std::optional<StateTransition> themeLoaded(System& system) override {
        return handle("themeLoaded", system);
    }
    std::optional<StateTransition> willEnterForeground(System& system) override {
        return handle("willEnterForeground", system);
    }
    std::optional<StateTransition> equalsPressed(System& system) override {
        return handle("equalsPressed", system);
    }
    std::optional<StateTransition> numberEdited(System& system) override {
        return handle("numberEdited", system);
    }
    std::optional<StateTransition> keyPressed(System& system) override {
        return handle("keyPressed", system);
    }

private:
    // Writes the "begins" and "ends" entries around the scripted work. Whatever the reaction
    // causes, such as another state being entered, therefore shows up between the two, while an
    // answered transition shows up after "ends" because it is only returned here.
    std::optional<StateTransition> handle(const std::string& event, System& system) {
        note(event + " begins");
        auto it = reactions.find(event);
        std::optional<StateTransition> answer;
        if (it != reactions.end()) {
            // Calling an empty std::function throws, and a reaction may set only an answer.
            if (it->second.during) it->second.during(system);
            answer = it->second.answer;
        }
        // Touches the state's own fields after a transition inside the handler replaced it.
        note(event + " ends");
        return answer;
    }
    // Entries read like "A keyPressed begins": the state's name, a space, then the event.
    void note(const std::string& what) { journal_->push_back(name_ + " " + what); }

    std::string name_;
    std::shared_ptr<Journal> journal_;
};

// A state that implements no handler at all.
class SilentState : public State {
public:
    explicit SilentState(std::shared_ptr<Journal> journal) : journal_(std::move(journal)) {}
    void enter(System&) override { journal_->push_back("silent enter"); }
    void exit(System&) override { journal_->push_back("silent exit"); }

private:
    std::shared_ptr<Journal> journal_;
};

class StateMachineTest : public testing::Test {
protected:
    // The name becomes the prefix of the state's entries, so states in one test need different
    // names to be told apart.
    std::shared_ptr<RecordingState> makeState(const std::string& name) {
        return std::make_shared<RecordingState>(name, system_.journal);
    }
    StateTransition to(std::shared_ptr<State> state) { return StateTransition{std::move(state)}; }
    Journal& journal() { return *system_.journal; }
    StateMachine& machine() { return system_.machine; }

    FakeSystem system_;
};

// With no current state a delivery returns false and calls nothing.
TEST_F(StateMachineTest, InputsBeforeTheFirstStateAreDropped) {
    EXPECT_FALSE(machine().deliverThemeLoaded());
    EXPECT_FALSE(machine().deliverKeyPressed());
    EXPECT_EQ(machine().current(), nullptr);
    EXPECT_TRUE(journal().empty());
}

// The first transition has nothing to leave, so only "A enter" is written. The second adds "A
// exit" before "B enter".
TEST_F(StateMachineTest, TransitionsExitTheOldStateThenEnterTheNew) {
    auto a = makeState("A");
    auto b = makeState("B");
    machine().applyTransition(to(a));
    EXPECT_EQ(journal(), (Journal{"A enter"}));
    EXPECT_EQ(machine().current(), a);

    machine().applyTransition(to(b));
    EXPECT_EQ(journal(), (Journal{"A enter", "A exit", "B enter"}));
    EXPECT_EQ(machine().current(), b);
}

// An empty optional is tried on the machine and through the system, and neither may exit or
// re-enter A.
TEST_F(StateMachineTest, NoTransitionLeavesTheCurrentStateAlone) {
    auto a = makeState("A");
    machine().applyTransition(to(a));
    journal().clear();
    machine().applyTransition(std::nullopt);
    system_.applyTransition(std::nullopt);
    EXPECT_TRUE(journal().empty());
    EXPECT_EQ(machine().current(), a);
}

// Unlike an empty optional, this is a transition that is present but names no state. It must not
// exit A and leave the machine without a state, and it is reported as one error.
TEST_F(StateMachineTest, TransitionWithoutTargetIsIgnored) {
    auto a = makeState("A");
    machine().applyTransition(to(a));
    journal().clear();
    core::LogCapture logs;
    machine().applyTransition(StateTransition{});
    EXPECT_TRUE(journal().empty());
    EXPECT_EQ(machine().current(), a);
    EXPECT_EQ(logs.messages("state", core::LogLevel::error).size(), 1u);
}

// The event text must equal the name RecordingState uses in the handler that the delivery method
// should reach, since it is compared with the journal and used as a reaction key.
struct DeliveryCase {
    const char* event;
    bool (StateMachine::*deliver)();
};

class Deliveries : public StateMachineTest, public testing::WithParamInterface<DeliveryCase> {};

TEST_P(Deliveries, ReachTheMatchingHandlerOfTheCurrentState) {
    auto a = makeState("A");
    machine().applyTransition(to(a));
    journal().clear();
    // The inner parentheses are needed because a call binds tighter than the .* operator.
    EXPECT_TRUE((machine().*GetParam().deliver)());
    std::string event = GetParam().event;
    EXPECT_EQ(journal(), (Journal{"A " + event + " begins", "A " + event + " ends"}));
    EXPECT_EQ(machine().current(), a);
}

TEST_P(Deliveries, HandlerAStateDoesNotImplementDoesNothing) {
    auto silent = std::make_shared<SilentState>(system_.journal);
    machine().applyTransition(to(silent));
    journal().clear();
    // True says that there was a current state to receive the input, not that the state did
    // something with it.
    EXPECT_TRUE((machine().*GetParam().deliver)());
    EXPECT_TRUE(journal().empty());
    EXPECT_EQ(machine().current(), silent);
}

// The answer takes effect only once the handler is done: "ends" comes before "A exit".
TEST_P(Deliveries, AnsweredTransitionIsAppliedAfterTheHandler) {
    auto a = makeState("A");
    auto b = makeState("B");
    a->reactions[GetParam().event].answer = to(b);
    machine().applyTransition(to(a));
    journal().clear();
    (machine().*GetParam().deliver)();
    std::string event = GetParam().event;
    EXPECT_EQ(journal(),
              (Journal{"A " + event + " begins", "A " + event + " ends", "A exit", "B enter"}));
    EXPECT_EQ(machine().current(), b);
}

// The last argument names each case after its event. Test names must be unique and made of
// letters, digits or underscores, so new events have to keep to that.
INSTANTIATE_TEST_SUITE_P(
    Table, Deliveries,
    testing::Values(DeliveryCase{"themeLoaded", &StateMachine::deliverThemeLoaded},
                    DeliveryCase{"willEnterForeground", &StateMachine::deliverWillEnterForeground},
                    DeliveryCase{"equalsPressed", &StateMachine::deliverEqualsPressed},
                    DeliveryCase{"numberEdited", &StateMachine::deliverNumberEdited},
                    DeliveryCase{"keyPressed", &StateMachine::deliverKeyPressed}),
    [](const auto& info) { return std::string(info.param.event); });

TEST_F(StateMachineTest, TransitionInsideAHandlerTakesEffectBeforeItReturns) {
    auto a = makeState("A");
    auto b = makeState("B");
    // Watches A's lifetime without extending it.
    std::weak_ptr<RecordingState> weakA = a;
    a->reactions["themeLoaded"].during = [&](System& system) {
        system.applyTransition(to(b));
        EXPECT_EQ(machine().current(), b);
    };
    machine().applyTransition(to(a));
    // Only the machine holds A now: it must stay alive until its handler has returned.
    a.reset();
    journal().clear();

    machine().deliverThemeLoaded();
    EXPECT_EQ(journal(),
              (Journal{"A themeLoaded begins", "A exit", "B enter", "A themeLoaded ends"}));
    EXPECT_EQ(machine().current(), b);
    // The machine lets go of A by the time the delivery returns, so nothing keeps the replaced
    // state alive.
    EXPECT_TRUE(weakA.expired());
}

// The answer is applied to whatever is current when the handler returns. B has replaced A by then,
// so B is exited on the way to C and A is not exited a second time.
TEST_F(StateMachineTest, HandlersOwnAnswerFollowsATransitionMadeInside) {
    auto a = makeState("A");
    auto b = makeState("B");
    auto c = makeState("C");
    a->reactions["keyPressed"] = {[&](System& system) { system.applyTransition(to(b)); }, to(c)};
    machine().applyTransition(to(a));
    journal().clear();

    machine().deliverKeyPressed();
    EXPECT_EQ(journal(), (Journal{"A keyPressed begins", "A exit", "B enter", "A keyPressed ends",
                                  "B exit", "C enter"}));
    EXPECT_EQ(machine().current(), c);
}

TEST_F(StateMachineTest, NextInputGoesToTheNewState) {
    auto a = makeState("A");
    auto b = makeState("B");
    a->reactions["themeLoaded"].during = [&](System& system) { system.applyTransition(to(b)); };
    machine().applyTransition(to(a));
    machine().deliverThemeLoaded();
    journal().clear();
    machine().deliverEqualsPressed();
    EXPECT_EQ(journal(), (Journal{"B equalsPressed begins", "B equalsPressed ends"}));
}

// The callback gets the current state and the system themselves, not copies, which is why
// addresses are compared.
TEST_F(StateMachineTest, GenericDeliveryHandsOverTheSystem) {
    auto a = makeState("A");
    machine().applyTransition(to(a));
    System* seen = nullptr;
    EXPECT_TRUE(machine().deliver([&](Event& state, System& system) {
        seen = &system;
        // The upcast makes both sides pointers to the Event part of the object.
        EXPECT_EQ(&state, static_cast<Event*>(a.get()));
        return std::optional<StateTransition>{};
    }));
    EXPECT_EQ(seen, &system_);
}

}  // namespace
}  // namespace calc
