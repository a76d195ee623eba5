/*
 * Checks what decodeAnimationConfig makes of JSON text: either a set of named events or a single
 * error string. Two tests feed it accepted input and look at which events and action fields end up
 * set, and a table pairs each rejected input with its exact error text. Every test asserts ok()
 * one way or the other before it reads the value or the error.
 */
#include <gtest/gtest.h>

#include "app/display/AnimationConfig.h"

namespace calc {
namespace {

TEST(AnimationConfig, OnlyEqualsPresent) {
    // The action carries a key the decoder does not know, "unknown", and must still decode.
    auto decoded = decodeAnimationConfig(R"({"animations": {"equals": {"actions": [
        {"animationNode": "Text-Pop", "targetNode": "^text", "repeatCount": -1,
         "removedOnCompletion": false, "speed": 2, "unknown": "x"}]}}})");
    ASSERT_TRUE(decoded.ok()) << decoded.error();
    const AnimationEvents& events = decoded->animations;
    ASSERT_TRUE(events.equals);
    // find answers a pointer to an optional: non-null for a listed name even when the event is
    // absent, and null for a name outside the list, as "nope" shows below.
    for (std::string_view name : kAnimationEventNames) {
        EXPECT_EQ(events.find(name)->has_value(), name == "equals") << name;
    }
    ASSERT_EQ(events.equals->actions.size(), 1u);
    const AnimationAction& action = events.equals->actions[0];
    EXPECT_EQ(action.animationNode, "Text-Pop");
    EXPECT_EQ(action.targetNode, "^text");
    EXPECT_EQ(action.repeatCount, -1.0);
    EXPECT_EQ(action.removedOnCompletion, false);
    EXPECT_EQ(action.speed, 2.0);
    EXPECT_FALSE(action.startDelay);
    EXPECT_EQ(events.find("nope"), nullptr);
}

TEST(AnimationConfig, EmptyActionDecodes) {
    auto decoded = decodeAnimationConfig(R"({"animations": {"idle": {"actions": [{}]}}})");
    ASSERT_TRUE(decoded.ok()) << decoded.error();
    ASSERT_TRUE(decoded->animations.idle);
    EXPECT_EQ(decoded->animations.idle->actions[0], AnimationAction{});
}

// One bad action or event refuses the whole text; nothing is kept from it.
TEST(AnimationConfig, WholeFileFails) {
    struct Case {
        const char* json;
        const char* error;
    } cases[] = {
        {R"({"events": {}})", "missing \"animations\" object"},
        {R"({"animations": {"copy": {}}})", "event \"copy\" has no \"actions\" array"},
        {R"({"animations": {"copy": {"actions": {}}}})", "event \"copy\" has no \"actions\" array"},
        {R"({"animations": {"copy": {"actions": [{"speed": "fast"}]}}})",
         "\"speed\" has the wrong type"},
        {R"({"animations": {"copy": {"actions": [{"fillsForward": 1}]}}})",
         "\"fillsForward\" has the wrong type"},
        {R"({"animations": {"copy": {"actions": [3]}}})", "an action is not an object"},
        {R"({"animations": {"copy": 3}})", "event \"copy\" is not an object"},
        {"not json", "the data is not valid JSON"},
    };
    for (const auto& c : cases) {
        auto decoded = decodeAnimationConfig(c.json);
        ASSERT_FALSE(decoded.ok()) << c.json;
        EXPECT_EQ(decoded.error(), c.error) << c.json;
    }
}

}  // namespace
}  // namespace calc
