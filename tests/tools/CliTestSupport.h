#pragma once

// Runs calc-cli in-process, the way the tools tests drive it: arguments in (the command
// first), exit status and both streams out.

#include <sstream>
#include <string>
#include <vector>

#include "tools/calc-cli/CalcCli.h"

namespace calc::cli::test {

struct CliRun {
    int status;
    std::string out;
    std::string err;
};

inline CliRun runCli(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    int status = runCalcCli(args, out, err);
    return {status, out.str(), err.str()};
}

// The same with the command put in front of the arguments.
inline CliRun runCli(const std::string& command, std::vector<std::string> args) {
    args.insert(args.begin(), command);
    return runCli(args);
}

}  // namespace calc::cli::test
