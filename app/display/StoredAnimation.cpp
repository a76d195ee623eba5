/*
 * Packs name and speed into an action that the player runs on one node under the caller's key.
 */
#include "app/display/StoredAnimation.h"

namespace calc {

void startStoredAnimation(Animation& player, std::string_view name, const scene::NodePtr& target,
                          const std::string& key, double speed, double blendInDuration) {
    if (!target) return;
    AnimationAction action;
    action.animationNode = std::string(name);
    action.speed = speed;
    // Zero or less keeps the action's default blend-in.
    if (blendInDuration > 0) action.blendInDuration = blendInDuration;
    player.playStoredAnimation(action, {target}, key);
}

}  // namespace calc
