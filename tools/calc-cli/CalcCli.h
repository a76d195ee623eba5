#pragma once

// calc-cli: scripting and diagnostics for the calculator. Each subcommand writes its answer to
// out and its complaints to err, and returns the exit status.

#include <iosfwd>
#include <string>
#include <vector>

namespace calc::cli {

int runCalcCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace calc::cli
