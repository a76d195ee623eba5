#pragma once

// Getting scene content ready to draw before it is first shown (uploading meshes, textures and
// shaders), so the first frame that shows it does not stall. Scene views hand their requests
// to a preparer: the renderer installs one that does the work; until then the process-wide
// default has nothing to prepare and reports completion on the next turn of the run loop.

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/ScopedService.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"

namespace ui {

// What to prepare: whole scenes (their root and background) and single subtrees.
struct ScenePreparation {
    std::vector<scene::ScenePtr> scenes;
    std::vector<scene::NodePtr> nodes;
};

class ScenePreparer {
public:
    // Told whether everything could be prepared.
    using Completion = std::function<void(bool success)>;

    virtual ~ScenePreparer() = default;

    // Prepares `preparation` and calls `completion` exactly once, on the UI thread's run loop
    // and never before prepare() has returned. A preparer that works on another thread hands
    // the completion back to the run loop itself.
    virtual void prepare(const ScenePreparation& preparation, Completion completion) = 0;

    // The preparer scene views use unless they are given their own.
    static std::shared_ptr<ScenePreparer> shared();
    // Installs `preparer` (null: the default again); answers the previous one.
    static std::shared_ptr<ScenePreparer> setShared(std::shared_ptr<ScenePreparer> preparer);
};
using ScopedScenePreparer = core::ScopedService<ScenePreparer, &ScenePreparer::setShared>;

// Nothing to upload: completes successfully on the next run-loop turn.
class DeferredScenePreparer : public ScenePreparer {
public:
    void prepare(const ScenePreparation& preparation, Completion completion) override;
};

}  // namespace ui
