#pragma once

// One row of 3D characters: the text of an expression node (a number, an operator, a number
// with "%") or of a result, laid out left to right from x = 0 with the group's spacing and the
// theme's pair corrections. On every change of its node it diffs the old and the new text:
// characters still present are re-used and slide to their new places, new ones arrive with the
// theme's "Text-Out-In" animation and removed ones leave with "Text-In-Out". (Arriving with the
// leaving clip would fold a freshly typed digit flat for half a second.) Scaling and centring
// the row is its group's job (PrimaryGroup), told through onLayoutChanged.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/display/Animation.h"
#include "app/display/Char3D.h"
#include "app/display/Theme.h"
#include "app/engine/Node.h"
#include "keystone/ThemeInfo.h"
#include "platform/core/Passkey.h"
#include "platform/scene/Node.h"

namespace calc {

// What a row is made with.
struct Char3DSequenceSetup {
    // The node shown; none for a result.
    NodePtr exprNode;
    // The result text shown when there is no node.
    std::string workingTotal;
    // A row showing exactly "0" uses the zero's default model.
    bool useDefaultMaterialForZero = false;
    ThemePtr theme;
    int containerId = 0;
    // Added between adjacent characters.
    float charSpacing = 0;
    std::vector<keystone::CharacterPairSpacing> characterPairSpacing;
    AnimationPtr animations;
};

class Char3DSequence : public scene::Node {
public:
    // Seconds of the slides and of an out-going character's stay.
    static constexpr double kMoveDuration = 0.1;
    static constexpr double kRemovalDelay = 0.1;
    static constexpr double kAnimationSpeed = 1.5;
    static constexpr const char* kSequenceInKey = "sequenceIn";
    static constexpr const char* kMoveKey = "sequenceMove";

    // Adds the animation node, starts watching the node and renders once.
    static std::shared_ptr<Char3DSequence> make(Char3DSequenceSetup setup);
    Char3DSequence(core::Passkey<Char3DSequence>, Char3DSequenceSetup setup);

    // Told after each render with the previous and new width and an offset (0).
    std::function<void(float previousWidth, float newWidth, float offset)> onLayoutChanged;

    // Brings the characters up to date with text(); nothing when it is what is shown.
    void render();
    // The text the row should show now.
    std::string text() const;
    // The number the row shows, as engine text ("1234.5" for "1,234.5" or "1,234.5%"); none
    // for an operator or a text that is no number.
    std::optional<std::string> numberText() const;

    const NodePtr& exprNode() const { return exprNode_; }
    const std::string& workingTotal() const { return workingTotal_; }
    float totalWidth() const { return totalWidth_; }
    const std::vector<Char3DPtr>& chars() const { return chars_; }
    int containerId() const { return containerId_; }
    // The theme and the player, while they are there: rows live in the theme's scene and do
    // not keep either alive.
    ThemePtr theme() const { return theme_.lock(); }
    AnimationPtr animations() const { return animations_.lock(); }
    std::optional<std::int64_t> changedId() const { return changedId_; }
    const std::string& renderedValue() const { return renderedValue_; }
    float charSpacing() const { return charSpacing_; }
    const std::vector<keystone::CharacterPairSpacing>& characterPairSpacing() const {
        return characterPairSpacing_;
    }
    // Parent of every character; the row's own in and out animations play on it.
    const scene::NodePtr& animationNode() const { return animationNode_; }
    bool useDefaultMaterialForZero() const { return useDefaultMaterialForZero_; }

    // The characters' models, left to right.
    std::vector<CharacterModelPtr> characterModels() const;

private:
    void watchNode();
    float kerning(const std::string& previous, const std::string& character) const;
    void sendOut(const Char3DPtr& character, Animation* animations) const;

    NodePtr exprNode_;
    std::string workingTotal_;
    bool useDefaultMaterialForZero_;
    std::weak_ptr<const Theme> theme_;
    int containerId_;
    float charSpacing_;
    std::vector<keystone::CharacterPairSpacing> characterPairSpacing_;
    std::weak_ptr<Animation> animations_;
    scene::NodePtr animationNode_;
    std::vector<Char3DPtr> chars_;
    std::string renderedValue_;
    float totalWidth_ = 0;
    std::optional<std::int64_t> changedId_;
};

using Char3DSequencePtr = std::shared_ptr<Char3DSequence>;

}  // namespace calc
