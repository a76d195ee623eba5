// Feeds arbitrary bytes to the pasted-number reader, in locales that separate differently. A
// number it answers must be an engine text within the digit limit that the engine's own parser
// reads, and the calculator must take it as typed.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "app/engine/Calculator.h"
#include "app/engine/Format.h"
#include "app/engine/LiteralNode.h"
#include "app/engine/PastedNumber.h"
#include "platform/core/Log.h"

namespace {

void require(bool condition, const char* what, std::string_view input) {
    if (condition) return;
    std::fprintf(stderr, "invariant broken: %s for input \"%.*s\"\n", what,
                 static_cast<int>(input.size()), input.data());
    std::abort();
}

bool isEngineText(std::string_view text) {
    std::size_t i = text.starts_with('-') ? 1 : 0;
    int digits = 0;
    bool separator = false;
    for (; i < text.size(); ++i) {
        if (text[i] >= '0' && text[i] <= '9') {
            ++digits;
        } else if (text[i] == '.' && !separator) {
            separator = true;
        } else {
            return false;
        }
    }
    return digits > 0 && digits <= calc::LiteralNode::kMaxDigits;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool quiet = [] {
        core::setStderrLogEnabled(false);
        return true;
    }();
    (void)quiet;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const calc::NumberSeparators locales[] = {
        {".", ","}, {",", "."}, {",", "\u202f"}, {".", "\u2019"}, {"\u066b", "\u066c"}};
    for (const calc::NumberSeparators& locale : locales) {
        auto number = calc::parsePastedNumber(input, locale);
        if (!number) continue;
        require(isEngineText(*number), "engine text", input);
        require(calc::Format::shared().parse(*number).has_value(), "engine parser reads it", input);
        calc::Calculator calculator;
        require(calculator.appendDigit(1), "digit", input);
        require(calculator.addOperator(calc::Operator::add), "operator", input);
        require(calculator.enterNumber(*number), "entered", input);
    }
    return 0;
}
