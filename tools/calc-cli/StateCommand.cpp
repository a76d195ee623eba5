// state: prints the app record the app would restore now, as the document it stores.

#include <optional>
#include <ostream>

#include "app/shell/PersistentState.h"
#include "platform/core/StoreProvider.h"
#include "tools/calc-cli/CliCommand.h"

namespace calc::cli {
namespace {

int stateCommand(const Arguments& args, std::ostream& out, std::ostream& err) {
    if (!args.empty()) return usageError(err, "state takes no arguments");
    // Only looks: a damaged store is left for the app to deal with.
    std::optional<core::ScopedStoreProvider> looking;
    if (auto readOnly = core::StoreProvider::shared()->readOnlyProvider()) {
        looking.emplace(std::move(readOnly));
    }
    auto state = PersistentState::restore();
    auto document = state->encode();
    if (!document) {
        err << "calc-cli: state: cannot encode the app state: " << document.error() << "\n";
        return 1;
    }
    out << *document << "\n";
    return 0;
}

}  // namespace

extern const CliCommand kStateCommand{
    "state",
    "  state                           print the app state the app would restore now, as the\n"
    "                                  JSON document it stores\n",
    stateCommand};

}  // namespace calc::cli
