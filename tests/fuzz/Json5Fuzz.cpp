// Feeds arbitrary bytes to the JSON5 reader. A failure must carry a position; a success must
// dump to text that the JSON5 reader reads back; when the tree holds no NaN or infinity (which
// plain JSON cannot write), both readers must give back the same tree. The same bytes then go to
// the readers of the bundle's JSON files (theme description, colour file, animation file), which
// must answer a value or an error and nothing else.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "app/display/AnimationConfig.h"
#include "app/display/ThemeColors.h"
#include "keystone/ColorUtils.h"
#include "keystone/ThemeInfo.h"
#include "platform/core/Json5.h"
#include "platform/core/Log.h"

namespace {

using Json = nlohmann::ordered_json;

void require(bool condition, const char* what, std::string_view input) {
    if (condition) return;
    std::fprintf(stderr, "invariant broken: %s for input \"%.*s\"\n", what,
                 static_cast<int>(input.size()), input.data());
    std::abort();
}

bool isPlainJson(const Json& value) {
    if (value.is_number_float()) return std::isfinite(value.get<double>());
    if (value.is_structured()) {
        for (const Json& element : value) {
            if (!isPlainJson(element)) return false;
        }
    }
    return true;
}

void readAsBundleFiles(std::string_view input) {
    auto info = keystone::decodeThemeInfo(input);
    require(info.ok() || !info.error().empty(), "description error", input);
    auto animation = calc::decodeAnimationConfig(input);
    require(animation.ok() || !animation.error().empty(), "animation error", input);
    calc::ThemeColorsResult colors = calc::ThemeColors::decode(input);
    require(colors.colors.ok() || !colors.colors.error().empty(), "colour error", input);
    if (colors.colors) {
        for (std::string_view name : calc::ThemeColors::kElementNames)
            (void)colors.colors->color(name);
    }
    // Colour texts alone.
    (void)keystone::ColorUtils::problems(input);
    (void)keystone::ColorUtils::parseColor(input);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool quiet = [] {
        core::setStderrLogEnabled(false);
        return true;
    }();
    (void)quiet;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    readAsBundleFiles(input);
    core::Json5Result result = core::parseJson5(input);
    if (!result.ok()) {
        require(result.error->line >= 1 && result.error->column >= 1, "error position", input);
        require(!result.error->message.empty(), "error message", input);
        require(result.value.is_null(), "no value on error", input);
        return 0;
    }
    std::string text = core::dumpJson5(result.value);
    core::Json5Result again = core::parseJson5(text);
    require(again.ok(), "dump reads back", input);
    if (isPlainJson(result.value)) {
        require(again.value == result.value, "dump reads back equal", input);
        Json json = Json::parse(text, nullptr, false);
        require(!json.is_discarded(), "dump is JSON", input);
        require(json == result.value, "JSON reader gives the same tree", input);
    }
    return 0;
}
