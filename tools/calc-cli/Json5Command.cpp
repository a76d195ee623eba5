// json5: reads a JSON5 file the way the theme loader does and prints what it holds.

#include <ostream>

#include "platform/core/FileRead.h"
#include "platform/core/Json5.h"
#include "tools/calc-cli/CliCommand.h"

namespace calc::cli {
namespace {

int json5Command(const Arguments& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 1) return usageError(err, "json5 takes exactly one FILE");
    const std::string& path = args[0];
    // A pipe is fine; a device without end is cut off at the cap.
    auto read =
        core::readTextFile(path, {.maxBytes = core::kMaxDocumentBytes, .regularFileOnly = false});
    if (!read) {
        err << "calc-cli: " << read.message() << "\n";
        return 1;
    }
    core::Json5Result result = core::parseJson5(*read.contents);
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
