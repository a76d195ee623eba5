/*
 * Passes the arguments after the program name to runCalcCli and returns its status.
 */
#include <iostream>
#include <string>
#include <vector>

#include "tools/calc-cli/CalcCli.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return calc::cli::runCalcCli(args, std::cout, std::cerr);
}
