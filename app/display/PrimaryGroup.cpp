/*
 * Swaps the row of characters a group shows and keeps it centred and fitted to the stage. A new
 * row is placed at once, while a change of width reported by the current row goes through springs.
 * charSequence_ stands for the current row alone: a row on its way out stays in the scene until a
 * delayed block removes it, but no longer counts for layout or taps. The delayed blocks and the
 * row's callback hold weak pointers, so they do nothing once their object has gone.
 */
#include "app/display/PrimaryGroup.h"

#include "app/display/StoredAnimation.h"
#include "keystone/AnimationUtils.h"
#include "platform/core/RunLoop.h"

namespace calc {

PrimaryGroup::PrimaryGroup(core::Passkey<PrimaryGroup>, Setup setup)
    : scene::Node(""),
      readout_(setup.readout),
      containerId_(setup.containerId),
      config_(setup.config),
      maxWidth_(setup.maxWidth),
      maxHeight_(setup.maxHeight),
      animations_(setup.animations),
      characterPairSpacing_(std::move(setup.characterPairSpacing)),
      theme_(setup.theme) {}

std::shared_ptr<PrimaryGroup> PrimaryGroup::make(Setup setup) {
    // The object has to be owned by a shared_ptr from the start, because showSequence and discard
    // call shared_from_this.
    return std::make_shared<PrimaryGroup>(core::Passkey<PrimaryGroup>{}, std::move(setup));
}

void PrimaryGroup::showSequence(NodePtr node, bool useDefaultForZero, std::string workingTotal,
                                std::string_view inAnimation, bool removeAtOnce) {
    // This must come first: it works on charSequence_, which is about to be given the new row.
    sequenceOut(removeAtOnce);

    Char3DSequenceSetup rowSetup;
    rowSetup.exprNode = std::move(node);
    rowSetup.workingTotal = std::move(workingTotal);
    rowSetup.useDefaultMaterialForZero = useDefaultForZero;
    rowSetup.theme = theme();
    rowSetup.containerId = containerId_;
    rowSetup.charSpacing = config_.characterSpacing;
    rowSetup.characterPairSpacing = characterPairSpacing_;
    rowSetup.animations = animations();
    Char3DSequencePtr row = Char3DSequence::make(std::move(rowSetup));

    charSequence_ = row;
    // The group owns the row and the row owns this callback, so a strong pointer here would keep
    // both alive for good.
    std::weak_ptr<PrimaryGroup> weakGroup =
        std::static_pointer_cast<PrimaryGroup>(shared_from_this());
    // The address serves only to tell rows apart and is not followed.
    const Char3DSequence* rowId = row.get();
    row->onLayoutChanged = [weakGroup, rowId](float, float newWidth, float offset) {
        auto group = weakGroup.lock();
        // A row on its way out no longer decides the group's layout.
        if (!group || group->charSequence_.get() != rowId) return;
        group->layoutSequence(newWidth, offset, true);
    };
    addChildNode(row);
    layoutSequence(row->totalWidth(), 0, false);
    if (auto player = animations()) {
        startStoredAnimation(*player, inAnimation, row->animationNode(), kSequenceInKey,
                             kAnimationSpeed);
    }
}

void PrimaryGroup::sequenceOut(bool removeAtOnce) {
    if (!charSequence_) return;
    // The group forgets the row before its out animation starts, so layoutSequence and
    // characterModels no longer see it.
    Char3DSequencePtr row = std::move(charSequence_);
    charSequence_.reset();
    if (removeAtOnce) {
        row->removeFromParentNode();
        return;
    }
    // Without a player the row just stays as it is until it is removed 0.5 s later.
    if (auto player = animations()) {
        startStoredAnimation(*player, kTextInOut, row->animationNode(), kSequenceOutKey,
                             kAnimationSpeed);
    }
    std::weak_ptr<Char3DSequence> weakRow = row;
    core::RunLoop::main().asyncAfter(kSequenceOutDuration, [weakRow] {
        if (auto gone = weakRow.lock()) gone->removeFromParentNode();
    });
}

void PrimaryGroup::discard() {
    // The row's removal is queued before the group's with the same delay, so the row has its full
    // out animation before the group leaves the scene.
    sequenceOut(false);
    std::weak_ptr<scene::Node> weakGroup = shared_from_this();
    core::RunLoop::main().asyncAfter(kSequenceOutDuration, [weakGroup] {
        if (auto group = weakGroup.lock()) group->removeFromParentNode();
    });
}

float PrimaryGroup::standingY(float scale) const {
    // Models stand centred on y = 0 with their baseline half their height below; a row shrunk
    // to fit comes down by as much as its baseline rose, so it keeps standing on the stage.
    const float scale0 = fittedScale(0);
    // With a tallest model of 8.1, a full scale of 1 and a row scale of 0.5, the foot rises from
    // -4.05 to -2.025, and the result of -2.025 brings it back down.
    return 0.5f * config_.maxModelHeight * (scale - scale0);
}

float PrimaryGroup::fittedScale(float width) const {
    float scale0 = config_.defaultScale * maxHeight_ / config_.maxModelHeight;
    // An empty row (or a stage without room) keeps scale0 instead of dividing by zero.
    if (!(width * scale0 > 0)) return scale0;
    // With scale0 at 1 and a maxWidth of 10, a row 20 wide has a ratio of 0.5 and gets the scale
    // 0.5; a row 8 wide has 1.25 and keeps 1.
    float ratio = maxWidth_ / (width * scale0);
    return ratio > 1 ? scale0 : scale0 * ratio;
}

void PrimaryGroup::layoutSequence(float width, float offset, bool animated) {
    if (!charSequence_) return;
    Char3DSequence& row = *charSequence_;
    const float scale = fittedScale(width);
    // A row 20 wide at scale 0.5 takes up 10, so its origin goes to -5 to centre it.
    const float x = -0.5f * width * scale;
    const float y = standingY(scale);
    if (!animated) {
        row.setPosition({x, y, 0.0f});
        row.setScale(glm::vec3(scale));
        return;
    }

    // The shown values are read before anything is set, so a change that comes while earlier
    // springs still run starts from where the row is seen.
    const scene::NodePresentation shown = row.presentation();
    const SpringParams& shiftSpring = config_.shiftXSpring;
    auto shift = keystone::AnimationUtils::springAnimation("position.x", shiftSpring.damping,
                                                           shiftSpring.response, 0);
    // The offset is in row units and is scaled before it is subtracted: a row shown at -5 with an
    // offset of 2 and a scale of 0.5 starts at -6.
    shift->from = shown.position.x - offset * scale;
    shift->to = x;
    shift->duration = shift->settlingDuration();
    row.addAnimation(shift, kShiftKey);
    // The model takes the final place at once, and the springs change only what is shown on the
    // way there.
    row.setPosition({x, y, 0.0f});

    const SpringParams& scaleSpring = config_.scaleSpring;
    // The drop follows the scale with the same spring, so the row's foot stays on its line.
    auto drop = keystone::AnimationUtils::springAnimation("position.y", scaleSpring.damping,
                                                          scaleSpring.response, 0);
    drop->from = shown.position.y;
    drop->to = y;
    drop->duration = drop->settlingDuration();
    row.addAnimation(drop, kDropKey);
    auto grow = keystone::AnimationUtils::springAnimation("scale", scaleSpring.damping,
                                                          scaleSpring.response, 0);
    grow->from = shown.scale;
    grow->to = glm::vec3(scale);
    grow->duration = grow->settlingDuration();
    row.addAnimation(grow, kScaleKey);
    row.setScale(glm::vec3(scale));
}

std::vector<CharacterModelPtr> PrimaryGroup::characterModels() const {
    return charSequence_ ? charSequence_->characterModels() : std::vector<CharacterModelPtr>{};
}

}  // namespace calc
