// keys and format: the engine from the shell.

#include <optional>
#include <ostream>

#include "app/engine/Format.h"
#include "platform/core/Locale.h"
#include "tools/calc-cli/CliCommand.h"
#include "tools/calc-cli/KeyScript.h"

namespace calc::cli {
namespace {

// Checks the whole script before running any of it, so a bad key produces an error and no partial
// summary.
int keysCommand(const Arguments& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 1) return usageError(err, "keys takes exactly one argument");
    if (auto problem = validateKeys(args[0])) {
        err << "calc-cli: " << *problem << "\n";
        // Status 2 as for a usage error, but without the usage text, so the message about the key
        // stands alone.
        return 2;
    }
    out << runKeys(args[0]) << "\n";
    return 0;
}

int formatCommand(const Arguments& args, std::ostream& out, std::ostream& err) {
    std::string locale = "en_US";
    bool keepSeparator = false;
    std::optional<std::string> text;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--locale") {
            if (i + 1 >= args.size()) return usageError(err, "--locale needs a value");
            locale = args[++i];
        } else if (arg == "--keep-separator") {
            keepSeparator = true;
        } else if (arg == "--") {
            // Exactly one argument must follow, and no TEXT may have come before. It lets a TEXT
            // begin with two dashes: in "-- --5", i is 0 and the size 2, so "--5" is taken.
            if (i + 2 != args.size() || text) return usageError(err, "format takes one TEXT");
            text = args[++i];
        } else if (arg.size() > 1 && arg[0] == '-' && arg[1] == '-') {
            return usageError(err, "unknown option " + arg);
        } else {
            if (text) return usageError(err, "format takes one TEXT");
            text = arg;
        }
    }
    // An empty TEXT passes, because only an absent one is refused.
    if (!text) return usageError(err, "format needs a TEXT");
    // Set after all arguments are accepted and before formatting, so that the chosen locale is in
    // force for the call below.
    core::setCurrentLocale(locale);
    out << Format::format(*text, keepSeparator) << "\n";
    return 0;
}

}  // namespace

extern const CliCommand kKeysCommand{
    "keys",
    "  keys KEYS                       drive a fresh calculator, one action per key:\n"
    "                                  0-9 . + - * / % n(negate) <(delete) c(reset) =\n"
    "                                  @N (edit the N-th number); prints a JSON summary\n",
    keysCommand};

extern const CliCommand kFormatCommand{
    "format",
    "  format [--locale LOCALE] [--keep-separator] TEXT\n"
    "                                  the display form of a number text\n",
    formatCommand};

}  // namespace calc::cli
