/*
 * Holds the process-wide preparer in one slot, filled with the deferred default on first use, and
 * implements that default.
 */
#include "platform/ui/ScenePreparer.h"

#include <utility>

#include "platform/core/RunLoop.h"

namespace ui {
namespace {

std::shared_ptr<ScenePreparer>& sharedPreparer() {
    static std::shared_ptr<ScenePreparer> preparer;
    return preparer;
}

}  // namespace

std::shared_ptr<ScenePreparer> ScenePreparer::shared() {
    auto& preparer = sharedPreparer();
    if (!preparer) preparer = std::make_shared<DeferredScenePreparer>();
    return preparer;
}

std::shared_ptr<ScenePreparer> ScenePreparer::setShared(std::shared_ptr<ScenePreparer> preparer) {
    // A null slot is allowed here, as the next shared() call fills it with a new default.
    return std::exchange(sharedPreparer(), std::move(preparer));
}

void DeferredScenePreparer::prepare(const ScenePreparation& /*preparation*/,
                                    Completion completion) {
    if (!completion) return;
    // Queued even though there is no work, so the completion never runs inside prepare().
    core::RunLoop::main().async([completion = std::move(completion)] { completion(true); });
}

}  // namespace ui
