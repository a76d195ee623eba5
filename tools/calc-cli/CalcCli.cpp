#include "tools/calc-cli/CalcCli.h"

#include <ostream>

#include "app/engine/Format.h"
#include "platform/core/Locale.h"
#include "tools/calc-cli/KeyScript.h"

namespace calc::cli {
namespace {

constexpr const char* kUsage =
    "usage: calc-cli <command> [arguments]\n"
    "\n"
    "commands:\n"
    "  keys KEYS                       drive a fresh calculator, one action per key:\n"
    "                                  0-9 . + - * / % n(negate) <(delete) c(reset) =\n"
    "                                  @N (edit the N-th number); prints a JSON summary\n"
    "  format [--locale LOCALE] [--keep-separator] TEXT\n"
    "                                  the display form of a number text\n";

int usageError(std::ostream& err, const std::string& message) {
    err << "calc-cli: " << message << "\n\n" << kUsage;
    return 2;
}

int keysCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 1) return usageError(err, "keys takes exactly one argument");
    if (auto problem = validateKeys(args[0])) {
        err << "calc-cli: " << *problem << "\n";
        return 2;
    }
    out << runKeys(args[0]) << "\n";
    return 0;
}

int formatCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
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
            if (i + 2 != args.size() || text) return usageError(err, "format takes one TEXT");
            text = args[++i];
        } else if (arg.size() > 1 && arg[0] == '-' && arg[1] == '-') {
            return usageError(err, "unknown option " + arg);
        } else {
            if (text) return usageError(err, "format takes one TEXT");
            text = arg;
        }
    }
    if (!text) return usageError(err, "format needs a TEXT");
    core::setCurrentLocale(locale);
    out << Format::format(*text, keepSeparator) << "\n";
    return 0;
}

}  // namespace

int runCalcCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) return usageError(err, "missing command");
    const std::string& command = args[0];
    std::vector<std::string> rest(args.begin() + 1, args.end());
    if (command == "keys") return keysCommand(rest, out, err);
    if (command == "format") return formatCommand(rest, out, err);
    if (command == "--help" || command == "-h" || command == "help") {
        out << kUsage;
        return 0;
    }
    return usageError(err, "unknown command " + command);
}

}  // namespace calc::cli
