#pragma once

// The 3D model of one character of one row: a small node tree whose animation node carries
// the character's own animations and whose default node holds the unit node, the copy of the
// cached model (ModelCache). The row decides which model the unit node shows (the zero rule)
// and swaps it through setUnitNode. Models live in the theme's own scene, so they refer to the
// theme without owning it.

#include <memory>
#include <string>

#include "app/display/Theme.h"
#include "platform/core/Passkey.h"
#include "platform/scene/Node.h"

namespace calc {

class CharacterModel : public scene::Node {
public:
    // Named "text-<groupId>-<value>-root", with the unit node copied from the "-state0" model
    // when `useDefault` is set, else from the "-state1" model.
    static std::shared_ptr<CharacterModel> make(int groupId, std::string value, ThemePtr theme,
                                                bool useDefault);
    CharacterModel(core::Passkey<CharacterModel>, int groupId, std::string value,
                   std::weak_ptr<const Theme> theme);

    // "text-<groupId>-<value>-animation"; parent of the three nodes below.
    const scene::NodePtr& animationNode() const { return animationNode_; }
    const scene::NodePtr& defaultNode() const { return defaultNode_; }
    const scene::NodePtr& highlightedNode() const { return highlightedNode_; }
    const scene::NodePtr& doneNode() const { return doneNode_; }
    const scene::NodePtr& unitNode() const { return unitNode_; }
    // Takes the old unit node out and puts `unit` into the default node.
    void setUnitNode(scene::NodePtr unit);

    // None once the theme is gone.
    ThemePtr theme() const { return theme_.lock(); }
    const std::string& value() const { return value_; }
    int groupId() const { return groupId_; }

private:
    scene::NodePtr animationNode_;
    scene::NodePtr defaultNode_;
    scene::NodePtr highlightedNode_;
    scene::NodePtr doneNode_;
    scene::NodePtr unitNode_;
    std::weak_ptr<const Theme> theme_;
    std::string value_;
    int groupId_;
};

using CharacterModelPtr = std::shared_ptr<CharacterModel>;

}  // namespace calc
