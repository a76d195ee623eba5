/*
 * Parses the host's command line in one pass, filling a HostOptions and passing unknown arguments
 * on in order. Values go through strict number and size parsers that answer nothing for bad text,
 * and the first error ends parsing with a result that has a message but no options. Rules between
 * options are checked after the pass, so their order on the command line doesn't matter.
 */
#include <charconv>
#include <cmath>
#include <string_view>

#include "platform/core/Compat.h"
#include "platform/host/Host.h"

namespace host {
namespace {

// Large enough for any screen, small enough that size times scale stays a sane texture.
constexpr double kMaxSide = 10000;
// The error text for --scale spells this limit out as 8, so change both together.
constexpr double kMaxScale = 8;

std::optional<double> parseNumber(std::string_view text) {
    double value = 0;
    auto [end, ec] = core::doubleFromChars(text.data(), text.data() + text.size(), value);
    // The number must fill the whole text: "2x" stops at the x and is refused. The finite check
    // turns away infinity and NaN, which would slip past range checks.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() ||
        !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<ui::Size> parseSize(std::string_view text) {
    // Splits at the first x, so "390x844" gives 390 and 844, while "1x2x3" leaves "2x3" as the
    // height and fails.
    std::size_t x = text.find('x');
    if (x == std::string_view::npos) return std::nullopt;
    auto width = parseNumber(text.substr(0, x));
    auto height = parseNumber(text.substr(x + 1));
    if (!width || !height || *width <= 0 || *height <= 0 || *width > kMaxSide ||
        *height > kMaxSide) {
        return std::nullopt;
    }
    return ui::Size{*width, *height};
}

ParsedHostOptions failure(std::string error) {
    ParsedHostOptions result;
    result.error = std::move(error);
    return result;
}

}  // namespace

ParsedHostOptions parseHostOptions(const std::vector<std::string>& args) {
    HostOptions options;
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--") {
            // Everything after belongs to the program.
            rest.insert(rest.end(), args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
            break;
        }
        if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--frame-stats") {
            options.frameStats = true;
        } else if (arg == "--script" || arg == "--size" || arg == "--scale" ||
                   arg == "--quit-after") {
            if (i + 1 >= args.size()) return failure(arg + " needs a value");
            // Steps over the value so the loop doesn't see it as an argument; even "--" is taken
            // as a value here.
            const std::string& value = args[++i];
            if (arg == "--script") {
                if (value.empty()) return failure("--script needs a file or -");
                options.scriptPath = value;
            } else if (arg == "--size") {
                auto size = parseSize(value);
                if (!size) return failure("--size takes WxH in points, each above 0: " + value);
                options.size = *size;
            } else if (arg == "--scale") {
                auto scale = parseNumber(value);
                if (!scale || *scale <= 0 || *scale > kMaxScale)
                    return failure("--scale takes a number above 0 and at most 8: " + value);
                options.scale = *scale;
            } else {
                auto seconds = parseNumber(value);
                if (!seconds || *seconds < 0)
                    return failure("--quit-after takes seconds, 0 or more: " + value);
                options.quitAfter = *seconds;
            }
        } else {
            rest.push_back(arg);
        }
    }
    if (!options.headless && !options.scriptPath.empty()) {
        return failure("--script needs --headless");
    }
    // Tests whether a value was given, so --quit-after 0 is refused too.
    if (options.headless && options.quitAfter) {
        return failure("--quit-after is for the window host; a script ends with quit");
    }
    ParsedHostOptions result;
    result.options = std::move(options);
    result.rest = std::move(rest);
    return result;
}

}  // namespace host
