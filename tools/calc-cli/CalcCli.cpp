/*
 * Turns a command line into one call of a subcommand and passes on its exit status. runCalcCli
 * looks up the first argument in kCommands and hands the remaining ones to the run function it
 * finds. The same table supplies the usage text, so a command is listed and reachable through a
 * single entry. Usage problems end in usageError, which writes to err and answers 2.
 */
#include "tools/calc-cli/CalcCli.h"

#include <new>
#include <ostream>

#include "tools/calc-cli/CliCommand.h"

namespace calc::cli {

// Each of these must be defined once, with external linkage, in the file of its command, or
// linking fails.
extern const CliCommand kKeysCommand;
extern const CliCommand kFormatCommand;
extern const CliCommand kJson5Command;
extern const CliCommand kDefaultsCommand;
extern const CliCommand kStateCommand;
extern const CliCommand kThemeCommand;
extern const CliCommand kRenderCommand;
extern const CliCommand kThemePictureCommand;
extern const CliCommand kThemeContrastCommand;
extern const CliCommand kMontageCommand;
extern const CliCommand kBundleCheckCommand;

namespace {

// Every subcommand, in the order the usage text lists them; one line each.
// clang-format off
const CliCommand* const kCommands[] = {
    &kKeysCommand,
    &kFormatCommand,
    &kJson5Command,
    &kDefaultsCommand,
    &kStateCommand,
    &kThemeCommand,
    &kRenderCommand,
    &kThemePictureCommand,
    &kThemeContrastCommand,
    &kMontageCommand,
    &kBundleCheckCommand,
};
// clang-format on

void printUsage(std::ostream& out) {
    out << "usage: calc-cli <command> [arguments]\n\ncommands:\n";
    for (const CliCommand* command : kCommands)
        out << command->usage;
}

}  // namespace

int usageError(std::ostream& err, const std::string& message) {
    err << "calc-cli: " << message << "\n\n";
    printUsage(err);
    return 2;
}

int runCalcCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) return usageError(err, "missing command");
    const std::string& name = args[0];
    // Asked-for help goes to out with status 0, while a missing command prints the same text to
    // err with status 2.
    if (name == "--help" || name == "-h" || name == "help") {
        printUsage(out);
        return 0;
    }
    // For "keys 1+2" the command receives just {"1+2"}.
    Arguments rest(args.begin() + 1, args.end());
    for (const CliCommand* command : kCommands) {
        if (name != command->name) continue;
        // Outside files can ask for more memory than there is; that is a failed command.
        try {
            return command->run(rest, out, err);
        } catch (const std::bad_alloc&) {
            err << "calc-cli: " << name << ": out of memory\n";
            return 1;
        }
    }
    return usageError(err, "unknown command " + name);
}

}  // namespace calc::cli
