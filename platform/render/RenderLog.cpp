/*
 * Hands every caller one shared log channel, constructed on first use.
 */
#include "platform/render/RenderLog.h"

namespace render {

const core::Log& renderLog() {
    static const core::Log log("render", "render");
    return log;
}

}  // namespace render
