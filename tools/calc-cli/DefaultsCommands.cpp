// defaults: reads and edits the key-value stores from the shell, as a user would with the
// phone's `defaults` tool.

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <ostream>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/core/Bundle.h"
#include "platform/core/StoreProvider.h"
#include "tools/calc-cli/CliCommand.h"

namespace calc::cli {
namespace {

// What parseArguments found. It is meaningful only when that function reported no problem.
struct DefaultsArguments {
    std::string verb;
    // Empty selects the standard store.
    std::optional<std::string> suite;
    // The KEY, followed for a write by the VALUE unless a data file supplies it.
    std::vector<std::string> positionals;
    // Empty means no type option was given, which a write treats as text. With --data-file it is
    // set to data.
    std::optional<core::StoreValueType> type;
    std::optional<std::string> dataFile;
};

std::string lowercase(std::string_view text) {
    std::string out(text);
    // tolower is undefined for negative values other than EOF, which a plain char above 127 can
    // be, hence the detour through unsigned char.
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Two lowercase digits per byte without separators: bytes 10 and 255 give "<0aff>", and no bytes
// give "<>".
std::string hex(const core::Data& bytes) {
    std::string out = "<";
    // Room for two digits and the terminator snprintf adds.
    char digits[3];
    for (std::uint8_t byte : bytes) {
        std::snprintf(digits, sizeof digits, "%02x", byte);
        out += digits;
    }
    return out + ">";
}

// The fewest digits that read back as the same double, independent of the locale: 0.1 gives "0.1".
// Infinities and NaN come out as words such as "inf".
std::string shortest(double value) {
    char text[64];
    auto result = std::to_chars(text, text + sizeof text, value);
    // to_chars writes no terminator, so the end of the text comes from the returned pointer.
    return std::string(text, result.ptr);
}

// The value as `read KEY` prints it: text as is, Booleans as 1 or 0, numbers in their shortest
// form, data as hex in angle brackets, dates in ISO 8601.
std::string display(const core::StoreValue& value) {
    switch (core::typeOf(value)) {
        case core::StoreValueType::boolean: return std::get<bool>(value) ? "1" : "0";
        case core::StoreValueType::integer: return std::to_string(std::get<std::int64_t>(value));
        case core::StoreValueType::real: return shortest(std::get<double>(value));
        case core::StoreValueType::text: return std::get<std::string>(value);
        case core::StoreValueType::data: return hex(std::get<core::Data>(value));
        case core::StoreValueType::date: return std::get<core::Date>(value).iso8601();
    }
    return {};
}

// The value in the JSON `read` prints for a whole store.
nlohmann::json displayJson(const core::StoreValue& value) {
    switch (core::typeOf(value)) {
        case core::StoreValueType::boolean: return std::get<bool>(value);
        case core::StoreValueType::integer: return std::get<std::int64_t>(value);
        case core::StoreValueType::real: {
            double number = std::get<double>(value);
            // JSON has no infinities or NaN, and the library would print them as null. They become
            // strings such as "inf" so the reader can still tell them apart.
            if (std::isfinite(number)) return number;
            return shortest(number);
        }
        // Texts, data and dates become JSON strings in the same form that reading a single key
        // prints.
        default: return display(value);
    }
}

// Converts the VALUE of a write, or answers nothing when the text does not fit the type. The whole
// text has to be used up, so surrounding spaces are refused for numbers and Booleans alike.
std::optional<core::StoreValue> parseValue(core::StoreValueType type, const std::string& text) {
    const char* end = text.data() + text.size();
    switch (type) {
        case core::StoreValueType::boolean: {
            std::string word = lowercase(text);
            if (word == "1" || word == "true" || word == "yes") return core::StoreValue(true);
            if (word == "0" || word == "false" || word == "no") return core::StoreValue(false);
            return std::nullopt;
        }
        case core::StoreValueType::integer: {
            std::int64_t number = 0;
            auto result = std::from_chars(text.data(), end, number);
            // from_chars stops at the first character it cannot use, so "12abc" parses as 12 and
            // only the end check refuses it. A leading plus is refused too, and
            // 9223372036854775808, one above the largest value, fails as out of range.
            if (text.empty() || result.ec != std::errc() || result.ptr != end) return std::nullopt;
            return core::StoreValue(number);
        }
        case core::StoreValueType::real: {
            double number = 0;
            auto result = std::from_chars(text.data(), end, number);
            if (text.empty() || result.ec != std::errc() || result.ptr != end) return std::nullopt;
            return core::StoreValue(number);
        }
        case core::StoreValueType::text: return core::StoreValue(text);
        // Data comes from a file and dates have no option, so neither has a text form here.
        default: return std::nullopt;
    }
}

// Completes the message "VALUE is not ..." after parseValue refuses. Text is never refused there,
// so it needs no wording of its own.
std::string describe(core::StoreValueType type) {
    switch (type) {
        case core::StoreValueType::boolean: return "a Boolean (1, 0, true, false, yes, no)";
        case core::StoreValueType::integer: return "a 64-bit integer";
        case core::StoreValueType::real: return "a number";
        default: return "a value of that type";
    }
}

// Splits the arguments after the verb; a usage problem is answered as text.
std::optional<std::string> parseArguments(const Arguments& args, DefaultsArguments& out) {
    if (args.empty()) return "defaults needs read, write or delete";
    out.verb = args[0];
    if (out.verb != "read" && out.verb != "write" && out.verb != "delete") {
        return "unknown defaults command " + out.verb;
    }
    // Shared by the type options, so that two of them conflict even when they are the same. After
    // "--int --bool" the second call finds the type already set.
    auto setType = [&](core::StoreValueType type) -> std::optional<std::string> {
        if (out.verb != "write") return "value types are for write only";
        if (out.type || out.dataFile) return "give one value type";
        out.type = type;
        return std::nullopt;
    };
    bool optionsEnded = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Only a double dash marks an option, so "write KEY --int -5" takes -5 as the VALUE. After
        // a bare "--" even "--x" is positional.
        if (optionsEnded || !arg.starts_with("--")) {
            out.positionals.push_back(arg);
            continue;
        }
        std::optional<std::string> problem;
        if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--suite") {
            if (i + 1 >= args.size()) return "--suite needs a NAME";
            // The next argument is taken as the name whatever it looks like, and the increment
            // keeps the loop from seeing it again.
            out.suite = args[++i];
        } else if (arg == "--string") {
            problem = setType(core::StoreValueType::text);
        } else if (arg == "--bool") {
            problem = setType(core::StoreValueType::boolean);
        } else if (arg == "--int") {
            problem = setType(core::StoreValueType::integer);
        } else if (arg == "--double") {
            problem = setType(core::StoreValueType::real);
        } else if (arg == "--data-file") {
            // Recording data as the type makes any other type option conflict with the file,
            // whichever comes first.
            problem = setType(core::StoreValueType::data);
            if (i + 1 >= args.size()) return "--data-file needs a PATH";
            out.dataFile = args[++i];
        } else {
            return "unknown option " + arg;
        }
        if (problem) return problem;
    }
    // Counted once all options are known, since a --data-file after the KEY still changes how many
    // positionals a write expects. The command relies on these counts when it indexes positionals.
    std::size_t count = out.positionals.size();
    if (out.verb == "read" && count > 1) return "defaults read takes at most one KEY";
    if (out.verb == "delete" && count != 1) return "defaults delete takes one KEY";
    if (out.verb == "write") {
        std::size_t expected = out.dataFile ? 1 : 2;
        if (count != expected) {
            return out.dataFile ? "defaults write KEY --data-file PATH takes no VALUE"
                                : "defaults write takes a KEY and a VALUE";
        }
    }
    return std::nullopt;
}

// Stores keep texts as UTF-8; other bytes would be saved as replacement characters, and the key
// written could not be read back.
bool isUtf8(const std::string& text) {
    // With its default error handling, dump throws type_error on invalid UTF-8, which makes it the
    // validator. The produced text is not needed.
    try {
        (void)nlohmann::json(text).dump();
        return true;
    } catch (const nlohmann::json::type_error&) {
        return false;
    }
}

// For failures of the work itself: status 1 and no usage text, unlike usageError with its 2.
int fail(std::ostream& err, const std::string& message) {
    err << "calc-cli: defaults: " << message << "\n";
    return 1;
}

int defaultsCommand(const Arguments& args, std::ostream& out, std::ostream& err) {
    DefaultsArguments parsed;
    if (auto problem = parseArguments(args, parsed)) return usageError(err, *problem);

    // Reading only looks: a damaged store is left for the app to deal with.
    std::optional<core::ScopedStoreProvider> looking;
    // The scoped provider is declared at function level so that it lives until the read is
    // finished. When no read-only provider is offered, the read goes on with the ordinary one.
    if (parsed.verb == "read") {
        if (auto readOnly = core::StoreProvider::shared()->readOnlyProvider()) {
            looking.emplace(std::move(readOnly));
        }
    }
    // Fetched only after the block above, so that a read picks up the provider installed there.
    auto provider = core::StoreProvider::shared();
    std::string domain;
    std::shared_ptr<core::KeyValueStore> store;
    if (parsed.suite) {
        domain = *parsed.suite;
        store = provider->suite(*parsed.suite);
        if (!store) return fail(err, "cannot open suite \"" + domain + "\"");
    } else {
        // The domain is used only in messages. A bundle without an identifier still opens its
        // standard store.
        domain = core::Bundle::main()->identifier().value_or("(no bundle identifier)");
        store = provider->standard();
        if (!store) return fail(err, "cannot open the standard store of " + domain);
    }

    if (parsed.verb == "read") {
        if (parsed.positionals.empty()) {
            nlohmann::json document = nlohmann::json::object();
            for (const auto& [key, value] : store->values())
                document[key] = displayJson(value);
            // Indented by two, with non-ASCII characters left as they are. The replace handler
            // turns invalid UTF-8 in a stored text into replacement characters, where the default
            // would throw and lose the whole listing.
            out << document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
            return 0;
        }
        const std::string& key = parsed.positionals[0];
        auto value = store->value(key);
        if (!value) return fail(err, "key \"" + key + "\" does not exist in " + domain);
        out << display(*value) << "\n";
        return 0;
    }

    // Only write and delete get here, and parseArguments has made sure that both have a KEY.
    const std::string& key = parsed.positionals[0];
    if (parsed.verb == "write" && !isUtf8(key)) return fail(err, "the key is not UTF-8 text");
    if (parsed.verb == "delete") {
        // Asked first so that a missing key is reported as such and not as a failed save.
        if (!store->hasKey(key))
            return fail(err, "key \"" + key + "\" does not exist in " + domain);
        if (!store->removeValue(key)) return fail(err, "could not save " + domain);
        return 0;
    }

    core::StoreValue value;
    if (parsed.dataFile) {
        // The bytes are stored as read, without any conversion or text check.
        auto bytes = core::readFileData(*parsed.dataFile);
        if (!bytes) return fail(err, "cannot read " + *parsed.dataFile);
        value = std::move(*bytes);
    } else {
        // Without an option, "write volume 5" stores the text "5"; with --int it stores the number
        // 5.
        auto type = parsed.type.value_or(core::StoreValueType::text);
        if (type == core::StoreValueType::text && !isUtf8(parsed.positionals[1])) {
            return fail(err, "the value is not UTF-8 text");
        }
        auto parsedValue = parseValue(type, parsed.positionals[1]);
        if (!parsedValue) {
            // A VALUE that does not fit its type counts as a usage problem with status 2, whereas
            // an unreadable data file above is a failure with status 1.
            return usageError(err, "\"" + parsed.positionals[1] + "\" is not " + describe(type));
        }
        value = std::move(*parsedValue);
    }
    if (!store->setValue(key, std::move(value))) return fail(err, "could not save " + domain);
    return 0;
}

}  // namespace

// A const at namespace scope is private to its file by default; extern lets the command table
// refer to this one.
extern const CliCommand kDefaultsCommand{
    "defaults",
    "  defaults read [--suite NAME] [KEY]\n"
    "                                  print one value, or the whole store as JSON; the\n"
    "                                  app's own store unless --suite names a shared one\n"
    "  defaults write [--suite NAME] KEY [--string|--bool|--int|--double] VALUE\n"
    "  defaults write [--suite NAME] KEY --data-file PATH\n"
    "                                  store a value (text unless a type is given)\n"
    "  defaults delete [--suite NAME] KEY\n"
    "                                  remove a key\n",
    defaultsCommand};

}  // namespace calc::cli
