/*
 * Assembles the node tree for one character and fills its default node with a copy from the model
 * cache. The highlighted and done nodes start empty beside it.
 */
#include "app/display/CharacterModel.h"

#include "app/display/ModelCache.h"

namespace calc {

CharacterModel::CharacterModel(core::Passkey<CharacterModel>, int groupId, std::string value,
                               std::weak_ptr<const Theme> theme)
    : scene::Node("text-" + std::to_string(groupId) + "-" + value + "-root"),
      animationNode_(
          scene::Node::make("text-" + std::to_string(groupId) + "-" + value + "-animation")),
      defaultNode_(scene::Node::make()),
      highlightedNode_(scene::Node::make()),
      doneNode_(scene::Node::make()),
      theme_(std::move(theme)),
      value_(std::move(value)),
      groupId_(groupId) {}

std::shared_ptr<CharacterModel> CharacterModel::make(int groupId, std::string value, ThemePtr theme,
                                                     bool useDefault) {
    auto model = std::make_shared<CharacterModel>(core::Passkey<CharacterModel>{}, groupId,
                                                  std::move(value), theme);
    model->addChildNode(model->animationNode_);
    model->animationNode_->addChildNode(model->defaultNode_);
    model->animationNode_->addChildNode(model->highlightedNode_);
    model->animationNode_->addChildNode(model->doneNode_);
    // Without a theme the tree is complete but has no unit node. The character is read from value_
    // because the parameter has been moved from.
    if (theme) {
        model->setUnitNode(
            ModelCache::shared().copyModel(model->value_, useDefault, *theme, groupId));
    }
    return model;
}

// A null `unit` just empties the slot.
void CharacterModel::setUnitNode(scene::NodePtr unit) {
    if (unitNode_) unitNode_->removeFromParentNode();
    unitNode_ = std::move(unit);
    if (unitNode_) defaultNode_->addChildNode(unitNode_);
}

}  // namespace calc
