#pragma once

// Opens addresses with the desktop's handler program ("xdg-open"), started with posix_spawnp and
// an argument vector (the address is one argument, never shell text). The UI thread never waits
// for the handler: a repeating timer on the main run loop collects finished handlers with a
// non-blocking waitpid and reports each one's success to its completion. A scheme has a handler
// when the program exists and, except for http and https (which the program always hands to a
// browser), the desktop's MIME associations list one (DesktopSchemeHandlers); that answer is
// worked out once per scheme and kept.

#include <sys/types.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/AddressOpener.h"
#include "platform/core/RunLoop.h"

namespace core {

class XdgAddressOpener : public AddressOpener,
                         public std::enable_shared_from_this<XdgAddressOpener> {
public:
    struct Options {
        // The handler program: looked up on PATH unless it holds a "/".
        std::string program = "xdg-open";
        // Whether the desktop lists a handler for a scheme; by default the standard association
        // files are read (once).
        std::function<bool(std::string_view scheme)> hasSchemeHandler;
        // How often finished handlers are collected while any runs.
        TimeInterval reapInterval = 0.25;
    };

    static std::shared_ptr<XdgAddressOpener> create();
    static std::shared_ptr<XdgAddressOpener> create(Options options);

    // Handlers started and not yet collected.
    std::size_t runningCount() const { return children_.size(); }
    // Collects finished handlers now (the timer does this on its own).
    void reap();

protected:
    bool launch(const std::string& address, Completion completion) override;
    bool hasHandler(std::string_view scheme) const override;

private:
    explicit XdgAddressOpener(Options options) : options_(std::move(options)) {}
    bool programExists() const;
    void startReaping();

    struct Child {
        pid_t pid;
        Completion completion;
    };

    Options options_;
    std::vector<Child> children_;
    TimerPtr reaper_;
    mutable std::optional<bool> programExists_;
    mutable std::map<std::string, bool, std::less<>> handlers_;
};

}  // namespace core
