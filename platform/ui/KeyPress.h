#pragma once

// A hardware key press: the key's HID usage code, the modifier flags held and the characters
// the key produces. Hosts make them from keyboard events; the window hands them to the
// responder chain. Mapping keys to meanings is left to the receivers.

#include <cstdint>
#include <string>

namespace ui {

// Modifier bits in the positions the platform's key events use.
namespace modifier {
constexpr std::uint64_t kAlphaShift = 1ull << 16;
constexpr std::uint64_t kShift = 1ull << 17;
constexpr std::uint64_t kControl = 1ull << 18;
constexpr std::uint64_t kOption = 1ull << 19;
constexpr std::uint64_t kCommand = 1ull << 20;
constexpr std::uint64_t kNumericPad = 1ull << 21;
}  // namespace modifier

// A few HID keyboard usage codes (usage page 7).
namespace hid {
// Letters run from a to z, digits from 1 to 9 and then 0.
constexpr std::uint32_t kA = 4;
constexpr std::uint32_t k1 = 30;
constexpr std::uint32_t k0 = 39;
constexpr std::uint32_t kReturn = 40;
constexpr std::uint32_t kEscape = 41;
constexpr std::uint32_t kDeleteBackspace = 42;
constexpr std::uint32_t kTab = 43;
constexpr std::uint32_t kSpace = 44;
constexpr std::uint32_t kHyphen = 45;
constexpr std::uint32_t kEqualSign = 46;
constexpr std::uint32_t kComma = 54;
constexpr std::uint32_t kPeriod = 55;
constexpr std::uint32_t kSlash = 56;
constexpr std::uint32_t kInsert = 73;
constexpr std::uint32_t kKeypadSlash = 84;
constexpr std::uint32_t kKeypadAsterisk = 85;
constexpr std::uint32_t kKeypadHyphen = 86;
constexpr std::uint32_t kKeypadPlus = 87;
constexpr std::uint32_t kKeypadEnter = 88;
constexpr std::uint32_t kKeypad1 = 89;
constexpr std::uint32_t kKeypad0 = 98;
constexpr std::uint32_t kKeypadPeriod = 99;
constexpr std::uint32_t kKeypadEqualSign = 103;
constexpr std::uint32_t kKeypadComma = 133;
constexpr std::uint32_t kClear = 156;
}  // namespace hid

struct KeyPress {
    std::uint32_t usageCode = 0;
    std::uint64_t modifierFlags = 0;
    // What the key types with the modifiers applied, and without them.
    std::string characters;
    std::string charactersIgnoringModifiers;

    bool hasModifier(std::uint64_t flag) const { return (modifierFlags & flag) != 0; }
};

enum class PressPhase { began, ended, cancelled };

// A press of a physical button; `key` is set for keyboard keys.
struct Press {
    PressPhase phase = PressPhase::began;
    bool hasKey = true;
    KeyPress key;
    double timestamp = 0;
};

}  // namespace ui
