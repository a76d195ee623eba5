#pragma once

// JSON5 text in and out. parseJson5 reads the whole JSON5 grammar (comments, trailing commas,
// unquoted and single-quoted keys, single-quoted strings, every escape, hexadecimal numbers,
// signed numbers, Infinity and NaN) from UTF-8 bytes into the same value tree the JSON reader
// builds: object keys in document order, the last of duplicate keys wins, integers as integers.
// Failures are answered as a value with a 1-based line and column; nothing is thrown.

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace core {

struct Json5Error {
    // 1-based. Lines end at LF, CR or CRLF; columns count code points.
    std::size_t line = 0;
    std::size_t column = 0;
    std::string message;

    // "LINE:COLUMN: message".
    std::string description() const;
};

struct Json5Options {
    // Arrays and objects nested deeper than this are an error, so hostile input cannot
    // exhaust the stack of the reader or of the code that walks the tree afterwards.
    std::size_t maxDepth = 512;
};

// Not a core::Result: the error keeps its line and column apart, for callers that point at them.
struct Json5Result {
    // Null when parsing failed.
    nlohmann::ordered_json value;
    std::optional<Json5Error> error;

    bool ok() const { return !error.has_value(); }
};

Json5Result parseJson5(std::string_view bytes, const Json5Options& options = {});

// Compact text of a tree, object keys in stored order. Numbers are written as the shortest text
// that reads back to the same value (integral values without a fraction); NaN and the
// infinities as NaN, Infinity and -Infinity, which makes the text JSON5 rather than JSON. Strings
// are written byte for byte, escaping only what JSON requires.
std::string dumpJson5(const nlohmann::ordered_json& value);

}  // namespace core
