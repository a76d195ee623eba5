/*
 * The channel is built on the first call and then shared.
 */
#include "platform/scene/SceneLog.h"

namespace scene {

const core::Log& sceneLog() {
    static const core::Log log("scene", "scene");
    return log;
}

}  // namespace scene
