#pragma once

// One displayed character of a row: the character, an animation node that its in and out
// animations play on, and below that its CharacterModel. The row (Char3DSequence) creates,
// places, re-uses and removes these.

#include <memory>
#include <string>

#include "app/display/CharacterModel.h"
#include "platform/core/Passkey.h"
#include "platform/scene/Node.h"

namespace calc {

class Char3D : public scene::Node {
public:
    static std::shared_ptr<Char3D> make(std::string value, int containerId);
    Char3D(core::Passkey<Char3D>, std::string value, int containerId);

    const std::string& value() const { return value_; }
    const scene::NodePtr& animationNode() const { return animationNode_; }
    // The character's model, a child of the animation node.
    const CharacterModelPtr& node() const { return node_; }
    void setNode(CharacterModelPtr model);
    int containerId() const { return containerId_; }

    // Width of the character's local bounds along x.
    float width() const;

private:
    std::string value_;
    scene::NodePtr animationNode_;
    CharacterModelPtr node_;
    int containerId_;
};

using Char3DPtr = std::shared_ptr<Char3D>;

}  // namespace calc
