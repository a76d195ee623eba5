// json5: reads a JSON5 file the way the theme loader does and prints what it holds.

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <system_error>

#include "platform/core/Json5.h"
#include "tools/calc-cli/CliCommand.h"

namespace calc::cli {
namespace {

int json5Command(const Arguments& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 1) return usageError(err, "json5 takes exactly one FILE");
    const std::string& path = args[0];
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        err << "calc-cli: cannot read " << path << ": is a directory\n";
        return 1;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::error_code reason(errno, std::generic_category());
        err << "calc-cli: cannot read " << path << ": " << reason.message() << "\n";
        return 1;
    }
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) {
        err << "calc-cli: cannot read " << path << "\n";
        return 1;
    }
    core::Json5Result result = core::parseJson5(bytes);
    if (!result.ok()) {
        err << "error: " << result.error->description() << "\n";
        return 1;
    }
    out << core::dumpJson5(result.value) << "\n";
    return 0;
}

}  // namespace

extern const CliCommand kJson5Command{
    "json5",
    "  json5 FILE                      parse a JSON5 file; print it as compact JSON (keys in\n"
    "                                  document order), or \"error: LINE:COLUMN: message\"\n",
    json5Command};

}  // namespace calc::cli
