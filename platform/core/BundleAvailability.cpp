/*
 * Keeps track of bundle files that come only with a later package and holds back work that needs
 * them. fromBundle() reads the list of such files and leaves out those already on disk; from then
 * on isAvailable() answers from the set alone, without touching the disk. Callbacks that must wait
 * collect in one queue until laterPackageArrived() empties the set and posts them to the main run
 * loop.
 */
#include "platform/core/BundleAvailability.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/core/Bundle.h"
#include "platform/core/RunLoop.h"

namespace core {
namespace {

std::shared_ptr<BundleAvailability>& sharedAvailability() {
    static std::shared_ptr<BundleAvailability> availability;
    return availability;
}

// "a/b/" for "a/b" and "a/b/"; empty for the root.
std::string folderPrefix(std::string_view path) {
    std::string prefix(path);
    if (!prefix.empty() && prefix.back() != '/') prefix += '/';
    return prefix;
}

}  // namespace

BundleAvailability::BundleAvailability(std::vector<std::string> laterFiles) {
    for (auto& file : laterFiles) {
        // Blank lines of the list arrive here as empty strings; keeping one would make the set
        // non-empty with nothing to wait for.
        if (!file.empty()) later_.insert(std::move(file));
    }
}

std::shared_ptr<BundleAvailability> BundleAvailability::fromBundle(const Bundle& bundle) {
    auto text = bundle.text(kListName, kListExtension);
    // Without a list nothing is awaited, and every path counts as available.
    if (!text) return std::make_shared<BundleAvailability>();
    std::vector<std::string> files;
    std::size_t start = 0;
    while (start < text->size()) {
        std::size_t end = text->find('\n', start);
        // Lets the last line do without a line feed: in "a\nb" the second pass takes "b" and moves
        // start to 4, past the end.
        if (end == std::string::npos) end = text->size();
        std::string line = text->substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // A listed file already there came in a package loaded before the start.
        std::error_code error;
        const auto there = line.empty() ? std::nullopt : bundle.path(line, {});
        if (!there || !std::filesystem::is_regular_file(*there, error))
            files.push_back(std::move(line));
        start = end + 1;
    }
    return std::make_shared<BundleAvailability>(std::move(files));
}

std::shared_ptr<BundleAvailability> BundleAvailability::shared() {
    auto& availability = sharedAvailability();
    if (!availability) availability = std::make_shared<BundleAvailability>();
    return availability;
}

std::shared_ptr<BundleAvailability> BundleAvailability::setShared(
    std::shared_ptr<BundleAvailability> next) {
    return std::exchange(sharedAvailability(), std::move(next));
}

bool BundleAvailability::isAvailable(std::string_view relativePath) const {
    if (later_.empty()) return true;
    if (later_.contains(relativePath)) return false;
    // A folder is complete when no later file lies below it.
    std::string prefix = folderPrefix(relativePath);
    // In sorted order the first entry not below "a/b/" is the only one that needs checking:
    // "a/b/c.png" makes the folder incomplete, "a/bc.png" does not. The root's empty prefix
    // matches any entry.
    auto below = later_.lower_bound(prefix);
    return below == later_.end() || !below->starts_with(prefix);
}

void BundleAvailability::whenAvailable(std::string_view relativePath, std::function<void()> then) {
    if (!then) return;
    // The callback runs inside this call when the path is there and from the run loop otherwise,
    // so callers must cope with both.
    if (isAvailable(relativePath)) {
        then();
        return;
    }
    waiting_.push_back(std::move(then));
}

void BundleAvailability::whenAllAvailable(const std::vector<std::string>& relativePaths,
                                          std::function<void()> then) {
    if (!then) return;
    // Queued at the first missing path and only once, so it runs a single time however many are
    // missing. An empty list runs it at once.
    for (const auto& path : relativePaths) {
        // Everything comes in the one later package, so waiting for it covers every path.
        if (!isAvailable(path)) {
            waiting_.push_back(std::move(then));
            return;
        }
    }
    then();
}

void BundleAvailability::laterPackageArrived() {
    // Cleared before the callbacks are posted, so they find everything available. The exchange
    // leaves the queue empty, and a second call repeats none of them.
    later_.clear();
    for (auto& then : std::exchange(waiting_, {}))
        RunLoop::main().async(std::move(then));
}

}  // namespace core
