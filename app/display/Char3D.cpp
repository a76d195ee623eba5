/*
 * Builds the chain from a displayed character through its animation node to its model, so that a
 * clip on the middle node leaves the character's own position to the row.
 */
#include "app/display/Char3D.h"

namespace calc {

Char3D::Char3D(core::Passkey<Char3D>, std::string value, int containerId)
    : scene::Node(""),
      value_(std::move(value)),
      animationNode_(scene::Node::make()),
      containerId_(containerId) {}

std::shared_ptr<Char3D> Char3D::make(std::string value, int containerId) {
    auto character =
        std::make_shared<Char3D>(core::Passkey<Char3D>{}, std::move(value), containerId);
    character->addChildNode(character->animationNode_);
    return character;
}

void Char3D::setNode(CharacterModelPtr model) {
    if (node_) node_->removeFromParentNode();
    node_ = std::move(model);
    if (node_) animationNode_->addChildNode(node_);
}

// Needs the model in place first, as the row divides this width to centre the character.
float Char3D::width() const {
    scene::BoundingBox box = boundingBox();
    return box.max.x - box.min.x;
}

}  // namespace calc
