/*
 * Starts a handler process for each address and follows it until it ends. A launch records the
 * child and makes sure a timer runs; the timer calls reap, which removes finished children, stops
 * the timer once none are left and then reports the results. Answers about the program and the
 * schemes are cached in the opener. Nothing here locks, so calls belong on the main run loop's
 * thread.
 */
#include "platform/core/XdgAddressOpener.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/core/DesktopSchemeHandlers.h"
#include "platform/core/Log.h"

extern char** environ;

namespace core {
namespace {

bool isExecutableFile(const std::string& path) {
    return ::access(path.c_str(), X_OK) == 0;
}

bool onPath(const std::string& program) {
    if (program.find('/') != std::string::npos) return isExecutableFile(program);
    const char* pathText = std::getenv("PATH");
    std::string_view list = pathText ? pathText : "/usr/local/bin:/usr/bin:/bin";
    while (true) {
        std::size_t end = list.find(':');
        std::string_view folder = list.substr(0, end);
        // An empty PATH entry means the current folder: with "/usr/bin::/opt" the candidates lie
        // in /usr/bin, then ".", then /opt.
        std::string candidate =
            (folder.empty() ? std::string(".") : std::string(folder)) + "/" + program;
        if (isExecutableFile(candidate)) return true;
        // Tested after the candidate, so the last entry, which has no colon behind it, is still
        // tried.
        if (end == std::string_view::npos) return false;
        list.remove_prefix(end + 1);
    }
}

// Spawn settings for a handler: default signal handling and no inherited blocked signals (the
// handler is a desktop program of its own), and stdin from /dev/null so it never reads ours.
struct SpawnSetup {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;

    SpawnSetup() {
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawnattr_init(&attributes);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attributes, &none);
        sigset_t defaults;
        sigemptyset(&defaults);
        // An ignored signal stays ignored across exec, so a host that ignores these would
        // otherwise pass that on to the handler.
        sigaddset(&defaults, SIGPIPE);
        sigaddset(&defaults, SIGCHLD);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        // Without these flags the spawn ignores the mask and the default set prepared above.
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    ~SpawnSetup() {
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }
    // A copy would destroy the same spawn objects twice.
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
};

}  // namespace

std::shared_ptr<XdgAddressOpener> XdgAddressOpener::create() {
    return create(Options{});
}

std::shared_ptr<XdgAddressOpener> XdgAddressOpener::create(Options options) {
    if (!options.hasSchemeHandler) {
        options.hasSchemeHandler = [](std::string_view scheme) {
            // Shared by every opener in the process that uses this default, so associations
            // changed after the first lookup are not seen.
            static const DesktopSchemeHandlers handlers =
                DesktopSchemeHandlers::load(DesktopSchemeHandlers::standardFiles());
            return handlers.hasHandler(scheme);
        };
    }
    // The constructor is private, which rules out make_shared. Shared ownership is required,
    // because startReaping takes a weak pointer to this object.
    return std::shared_ptr<XdgAddressOpener>(new XdgAddressOpener(std::move(options)));
}

bool XdgAddressOpener::programExists() const {
    // Both outcomes are kept, so a program installed later goes unnoticed by this opener.
    if (!programExists_) programExists_ = onPath(options_.program);
    return *programExists_;
}

bool XdgAddressOpener::hasHandler(std::string_view scheme) const {
    if (!programExists()) return false;
    if (scheme == "http" || scheme == "https") return true;
    auto it = handlers_.find(scheme);
    if (it == handlers_.end()) {
        it = handlers_.emplace(std::string(scheme), options_.hasSchemeHandler(scheme)).first;
    }
    return it->second;
}

bool XdgAddressOpener::launch(const std::string& address, Completion completion) {
    SpawnSetup setup;
    // argv needs writable char pointers, hence local copies that live until the spawn returns.
    std::string program = options_.program;
    std::string argument = address;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    int status =
        ::posix_spawnp(&pid, program.c_str(), &setup.actions, &setup.attributes, argv, environ);
    // posix_spawnp returns the error number itself rather than setting errno, so status goes
    // straight to strerror.
    if (status != 0) {
        defaultLog().error("Cannot start %{public}s to open an address: %{public}s", program,
                           std::strerror(status));
        // No child exists for reap to report, so the failure is reported here.
        complete(std::move(completion), false);
        return false;
    }
    defaultLog().info("Opening address with %{public}s (process %d)", program, pid);
    children_.push_back({pid, std::move(completion)});
    startReaping();
    return true;
}

void XdgAddressOpener::startReaping() {
    // One repeating timer serves all children; a second launch while it runs adds only its child.
    if (reaper_ && reaper_->isValid()) return;
    // The timer holds a weak pointer, so a pending handler does not keep the opener alive; once
    // the opener is gone, the next firing cancels the timer.
    std::weak_ptr<XdgAddressOpener> weak = weak_from_this();
    reaper_ = RunLoop::main().scheduleTimer(options_.reapInterval, true, [weak](Timer& timer) {
        auto self = weak.lock();
        if (!self) {
            timer.invalidate();
            return;
        }
        self->reap();
    });
}

void XdgAddressOpener::reap() {
    // Completions wait until the loop is done, because one may launch another address, and adding
    // to children_ would invalidate the iterator.
    std::vector<std::pair<Completion, bool>> finished;
    for (auto it = children_.begin(); it != children_.end();) {
        int status = 0;
        pid_t result = ::waitpid(it->pid, &status, WNOHANG);
        // Zero means the child is still running; an interrupted call is simply tried again on the
        // next pass.
        if (result == 0 || (result < 0 && errno == EINTR)) {
            ++it;
            continue;
        }
        bool success = false;
        if (result < 0) {
            // Collected by someone else (or SIGCHLD ignored): the outcome is unknown.
            defaultLog().info("Address handler process %d was collected elsewhere", it->pid);
        } else if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
            success = true;
        } else if (WIFEXITED(status)) {
            defaultLog().error("Address handler failed with status %d", WEXITSTATUS(status));
        } else {
            defaultLog().error("Address handler ended by signal %d",
                               WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        }
        finished.emplace_back(std::move(it->completion), success);
        it = children_.erase(it);
    }
    // Done before the completions run, so a launch from one of them finds no timer and starts a
    // new one.
    if (children_.empty() && reaper_) {
        reaper_->invalidate();
        reaper_.reset();
    }
    for (auto& [completion, success] : finished) {
        if (completion) completion(success);
    }
}

}  // namespace core
