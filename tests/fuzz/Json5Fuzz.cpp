// Feeds arbitrary bytes to the JSON5 reader. A failure must carry a position; a success must
// dump to text that the JSON5 reader reads back; when the tree holds no NaN or infinity (which
// plain JSON cannot write), both readers must give back the same tree.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/core/Json5.h"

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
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
