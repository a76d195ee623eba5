#pragma once

// Which of the main bundle's files are there yet. Natively the whole bundle is installed, so
// everything is available. In the browser part of the bundle comes in a second package that
// arrives after the app has started; the web host installs an availability that knows those
// files (from the list the build writes into the first package, kListName) and is told when
// the package is in. Paths are relative to the bundle's root, "/" separated; a folder is
// available when every file below it is.
//
// whenAvailable runs `then` at once when the path is available; otherwise it is queued and run
// on the main run loop, in the order asked, once the later package has arrived. Nothing blocks.
// Queued closures are kept until then, so they should hold their receivers weakly.

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/ScopedService.h"

namespace core {

class Bundle;

class BundleAvailability {
public:
    // The name (without extension) and extension of the list of later files at the bundle's root.
    static constexpr std::string_view kListName = "LaterResources";
    static constexpr std::string_view kListExtension = "txt";

    // Everything available.
    BundleAvailability() = default;
    // The given files (one relative path each) missing until laterPackageArrived().
    explicit BundleAvailability(std::vector<std::string> laterFiles);
    // From the bundle's list of later files (one path a line); everything available without one.
    // Listed files already in the bundle are available (a package that came before the start).
    static std::shared_ptr<BundleAvailability> fromBundle(const Bundle& bundle);

    // The process's availability (everything available unless one was installed).
    static std::shared_ptr<BundleAvailability> shared();
    static std::shared_ptr<BundleAvailability> setShared(std::shared_ptr<BundleAvailability> next);

    bool isAvailable(std::string_view relativePath) const;
    void whenAvailable(std::string_view relativePath, std::function<void()> then);
    // The same for several paths: `then` runs once every one of them is available.
    void whenAllAvailable(const std::vector<std::string>& relativePaths,
                          std::function<void()> then);
    // The later package is in: every file is available and the queued closures are put on the
    // main run loop. Later calls do nothing.
    void laterPackageArrived();
    bool hasLaterPackageArrived() const { return later_.empty(); }

    BundleAvailability(const BundleAvailability&) = delete;
    BundleAvailability& operator=(const BundleAvailability&) = delete;

private:
    std::set<std::string, std::less<>> later_;
    std::vector<std::function<void()>> waiting_;
};

using ScopedBundleAvailability = ScopedService<BundleAvailability, &BundleAvailability::setShared>;

}  // namespace core
