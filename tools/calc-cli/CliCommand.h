#pragma once

// One calc-cli subcommand. Each lives in its own file and is listed once in CalcCli.cpp.

#include <iosfwd>
#include <string>
#include <vector>

namespace calc::cli {

using Arguments = std::vector<std::string>;

struct CliCommand {
    const char* name;
    // The command's lines of the usage text, e.g. "keys KEYS   drive a fresh calculator".
    const char* usage;
    int (*run)(const Arguments& args, std::ostream& out, std::ostream& err);
};

// Writes "calc-cli: message" and the usage text to err; answers exit status 2.
int usageError(std::ostream& err, const std::string& message);

}  // namespace calc::cli
