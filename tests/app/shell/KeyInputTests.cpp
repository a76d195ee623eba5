// Hardware keys as calculator input: usage code, modifiers and characters in, input out.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/shell/KeyInput.h"

namespace calc {
namespace {

// One row of the table: a key press split into its three parts, and the input it must give. An
// empty optional means that the key is left unhandled.
struct KeyCase {
    const char* name;
    std::uint32_t usageCode;
    std::uint64_t modifiers;
    std::string characters;
    std::optional<KeyInput> input;
};

// Short names for the modifier bits, which rows combine with |, as in the option and shift row for
// the keypad minus.
constexpr std::uint64_t kShift = ui::modifier::kShift;
constexpr std::uint64_t kOption = ui::modifier::kOption;
constexpr std::uint64_t kControl = ui::modifier::kControl;
constexpr std::uint64_t kCommand = ui::modifier::kCommand;
// The table below copies kCopy and kPaste, so they must stay above it: objects in one source file
// are initialised from top to bottom.
const KeyInput kCopy = KeyInput::ofClipboard(ClipboardCommand::copy);
const KeyInput kPaste = KeyInput::ofClipboard(ClipboardCommand::paste);

// Rows come in near pairs that differ in one part, to show which part decides. Code 34 is a digit
// when it types "5" and percent when shift makes it "%". Code 45 subtracts, but negates with
// option. Code 25 pastes with control or command although the characters differ ("\x16" and "v"),
// and does nothing alone or with option. Code 73 pastes with shift and copies with control. The
// rows with code 0 leave the characters as the sole clue: "12" and "-1" would pass a plain integer
// parse, yet neither is a single digit.
const KeyCase kKeys[] = {
    {"shift 5 is percent", 34, kShift, "%", KeyInput::ofOperator(Operator::percentage)},
    {"5 is a digit", 34, 0, "5", KeyInput::ofDigit(5)},
    {"shift 8 multiplies", 37, kShift, "*", KeyInput::ofOperator(Operator::multiply)},
    {"8 is a digit", 37, 0, "8", KeyInput::ofDigit(8)},
    {"keypad star", 85, 0, "*", KeyInput::ofOperator(Operator::multiply)},
    {"slash", 56, 0, "/", KeyInput::ofOperator(Operator::divide)},
    {"keypad slash", 84, kShift, "/", KeyInput::ofOperator(Operator::divide)},
    {"keypad plus", 87, 0, "+", KeyInput::ofOperator(Operator::add)},
    {"shift equals adds", 46, kShift, "+", KeyInput::ofOperator(Operator::add)},
    {"equals", 46, 0, "=", KeyInput::ofAction(KeypadAction::equals)},
    {"return", 40, 0, "\r", KeyInput::ofAction(KeypadAction::equals)},
    {"keypad enter", 88, kOption, "\r", KeyInput::ofAction(KeypadAction::equals)},
    {"keypad equals", 103, 0, "=", KeyInput::ofAction(KeypadAction::equals)},
    {"option minus negates", 45, kOption, "-", KeyInput::ofAction(KeypadAction::negate)},
    {"option keypad minus negates", 86, kOption | kShift, "-",
     KeyInput::ofAction(KeypadAction::negate)},
    {"minus subtracts", 45, 0, "-", KeyInput::ofOperator(Operator::subtract)},
    {"keypad minus subtracts", 86, kShift, "-", KeyInput::ofOperator(Operator::subtract)},
    {"backspace deletes", 42, 0, "\b", KeyInput::ofAction(KeypadAction::deleteBackward)},
    {"escape clears", 41, 0, "\x1b", KeyInput::ofAction(KeypadAction::clear)},
    {"clear clears", 156, 0, "", KeyInput::ofAction(KeypadAction::clear)},
    {"period", 55, 0, ".", KeyInput::ofAction(KeypadAction::decimalSeparator)},
    {"keypad period", 99, 0, ",", KeyInput::ofAction(KeypadAction::decimalSeparator)},
    {"comma", 54, 0, ",", KeyInput::ofAction(KeypadAction::decimalSeparator)},
    {"keypad comma", 133, 0, ",", KeyInput::ofAction(KeypadAction::decimalSeparator)},
    {"control v pastes", 25, kControl, "\x16", kPaste},
    {"command v pastes", 25, kCommand, "v", kPaste},
    {"shift insert pastes", 73, kShift, "", kPaste},
    {"control c copies", 6, kControl, "\x03", kCopy},
    {"command c copies", 6, kCommand, "c", kCopy},
    {"control insert copies", 73, kControl, "", kCopy},
    {"v alone is not handled", 25, 0, "v", std::nullopt},
    {"option v is not handled", 25, kOption, "v", std::nullopt},
    {"insert alone is not handled", 73, 0, "", std::nullopt},
    {"0 is a digit", 39, 0, "0", KeyInput::ofDigit(0)},
    {"keypad 7 is a digit", 95, ui::modifier::kNumericPad, "7", KeyInput::ofDigit(7)},
    {"a letter is not handled", 4, 0, "a", std::nullopt},
    {"shift 1 is not handled", 30, kShift, "!", std::nullopt},
    {"two digits are no digit", 0, 0, "12", std::nullopt},
    {"a sign is no digit", 0, 0, "-1", std::nullopt},
    {"nothing typed", 57, 0, "", std::nullopt},
};

// Builds a fresh press for each row, so no modifier or character carries over from the row before.
TEST(KeyInputs, HardwareKeysMapToCalculatorInput) {
    for (const KeyCase& c : kKeys) {
        ui::KeyPress key;
        key.usageCode = c.usageCode;
        key.modifierFlags = c.modifiers;
        key.characters = c.characters;
        // Compares whole optionals, so an unhandled key matches just an empty result. The
        // expectation is not fatal: a failing row prints its name and the remaining rows still
        // run.
        EXPECT_EQ(keyInputFor(key), c.input) << c.name;
    }
}

}  // namespace
}  // namespace calc
