/*
 * Turns one hardware key press into at most one keypad input. Keys with a fixed meaning are
 * matched first by usage code, some of them only with a modifier. A key that finds no match there
 * leaves the switch and is judged by the text it types, which is how digits are read. The function
 * keeps no state.
 */
#include "app/shell/KeyInput.h"

#include <charconv>

namespace calc {
namespace {

constexpr std::uint32_t kKey5 = 34;
constexpr std::uint32_t kKey8 = 37;
// HID usage codes for letters run in alphabetical order, so C is A + 2 and V is A + 21.
constexpr std::uint32_t kKeyC = ui::hid::kA + 2;
constexpr std::uint32_t kKeyV = ui::hid::kA + 21;

}  // namespace

std::optional<KeyInput> keyInputFor(const ui::KeyPress& key) {
    namespace hid = ui::hid;
    const bool shift = key.hasModifier(ui::modifier::kShift);
    const bool option = key.hasModifier(ui::modifier::kOption);
    // Command on a Mac-style keyboard, Control on the others.
    const bool command =
        key.hasModifier(ui::modifier::kControl) || key.hasModifier(ui::modifier::kCommand);
    switch (key.usageCode) {
        case kKeyC:
            if (command) return KeyInput::ofClipboard(ClipboardCommand::copy);
            // Without the modifier the key still gets the digit test below, which a typed "c"
            // fails.
            break;
        case kKeyV:
            if (command) return KeyInput::ofClipboard(ClipboardCommand::paste);
            break;
        case hid::kInsert:
            // Shift is tested first, so Shift+Control+Insert pastes. Insert alone is refused here
            // and never reaches the digit test.
            if (shift) return KeyInput::ofClipboard(ClipboardCommand::paste);
            if (command) return KeyInput::ofClipboard(ClipboardCommand::copy);
            return std::nullopt;
        // Unshifted, the key falls through to its characters: a typed "5" becomes the digit 5.
        case kKey5:
            if (shift) return KeyInput::ofOperator(Operator::percentage);
            break;
        case kKey8:
            if (shift) return KeyInput::ofOperator(Operator::multiply);
            break;
        case hid::kKeypadAsterisk: return KeyInput::ofOperator(Operator::multiply);
        case hid::kSlash:
        case hid::kKeypadSlash: return KeyInput::ofOperator(Operator::divide);
        case hid::kKeypadPlus: return KeyInput::ofOperator(Operator::add);
        case hid::kEqualSign:
            return shift ? KeyInput::ofOperator(Operator::add)
                         : KeyInput::ofAction(KeypadAction::equals);
        case hid::kReturn:
        case hid::kKeypadEnter:
        case hid::kKeypadEqualSign: return KeyInput::ofAction(KeypadAction::equals);
        case hid::kHyphen:
        case hid::kKeypadHyphen:
            return option ? KeyInput::ofAction(KeypadAction::negate)
                          : KeyInput::ofOperator(Operator::subtract);
        case hid::kDeleteBackspace: return KeyInput::ofAction(KeypadAction::deleteBackward);
        case hid::kEscape:
        case hid::kClear: return KeyInput::ofAction(KeypadAction::clear);
        case hid::kPeriod:
        case hid::kKeypadPeriod:
        case hid::kComma:
        case hid::kKeypadComma: return KeyInput::ofAction(KeypadAction::decimalSeparator);
        default: break;
    }
    // Any other key counts when what it types reads as a whole decimal number that is a digit.
    const std::string& text = key.characters;
    if (text.empty()) return std::nullopt;
    int value = -1;
    const char* end = text.data() + text.size();
    auto [rest, error] = std::from_chars(text.data(), end, value);
    // The whole text must be consumed and lie in 0 to 9: "7" and "07" both give 7, "12" is out of
    // range, "5a" leaves a rest, and "+" fails to parse.
    if (error != std::errc() || rest != end || value < 0 || value > 9) return std::nullopt;
    return KeyInput::ofDigit(value);
}

}  // namespace calc
