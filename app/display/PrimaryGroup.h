#pragma once

// The 3D side of one expression group: it holds the row of characters currently shown
// (Char3DSequence), swaps it for a new one with the theme's in and out animations, and keeps
// it centred on the group and scaled to fit the stage (springs when the row's width changes).
// The primary view creates one group per expression, places it and forwards the calculator's
// changes to it; the readout tape of the same expression is kept here for the view's resets.
// Groups live in the theme's scene, so they refer to the theme, its player and the readout
// without owning them.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/display/Animation.h"
#include "app/display/Char3DSequence.h"
#include "app/display/Readout.h"
#include "app/display/Theme.h"
#include "keystone/ThemeInfo.h"
#include "platform/core/Passkey.h"
#include "platform/scene/Node.h"

namespace calc {

// A spring as designers tune it (see keystone::AnimationUtils), starting at rest.
struct SpringParams {
    double damping = 1.0;
    double response = 0.1;
};

class PrimaryGroup : public scene::Node {
public:
    struct Config {
        float maxModelHeight = 8.1f;
        float defaultScale = 1.0f;
        SpringParams shiftXSpring{1.0, 0.1};
        SpringParams scaleSpring{1.0, 0.1};
        float characterSpacing = 0;
    };

    struct Setup {
        std::shared_ptr<Readout> readout;
        int containerId = 0;
        Config config;
        // The stage's room for a row, in the group's units.
        float maxWidth = 0;
        float maxHeight = 0;
        AnimationPtr animations;
        std::vector<keystone::CharacterPairSpacing> characterPairSpacing;
        // The theme the view shows.
        ThemePtr theme;
    };

    static constexpr double kAnimationSpeed = 1.5;
    // How long a row that goes away stays for its out animation.
    static constexpr double kSequenceOutDuration = 0.5;
    static constexpr const char* kSequenceInKey = "sequenceIn";
    static constexpr const char* kSequenceOutKey = "sequenceOut";
    static constexpr const char* kShiftKey = "transX";
    static constexpr const char* kScaleKey = "scale";
    static constexpr const char* kDropKey = "transY";

    static std::shared_ptr<PrimaryGroup> make(Setup setup);
    PrimaryGroup(core::Passkey<PrimaryGroup>, Setup setup);

    // Replaces the row by one showing `node` (or, without a node, the result `workingTotal`),
    // fitted at once, and starts the stored animation `inAnimation` on it. The old row goes
    // away with its out animation, or at once when `removeAtOnce` is set.
    void showSequence(NodePtr node, bool useDefaultForZero, std::string workingTotal,
                      std::string_view inAnimation, bool removeAtOnce);
    // Sends the row away ("Text-In-Out", removed 0.5 s later) or takes it out at once; the
    // group forgets it either way.
    void sequenceOut(bool removeAtOnce);
    // Sends the row away and takes the whole group out of the scene once it has gone.
    void discard();

    // The scale a row of `width` gets: the stage's height over the tallest model, smaller when
    // the row would be wider than maxWidth.
    float fittedScale(float width) const;
    // Where a row of `scale` stands so that its foot is where a full-size row's is.
    float standingY(float scale) const;
    // Centres and scales the row for `width`: at once for a new row, with springs for a row
    // that changed (starting `offset` row units further right).
    void layoutSequence(float width, float offset, bool animated);

    // The current row's character models, left to right.
    std::vector<CharacterModelPtr> characterModels() const;

    // The readout, theme and player, while they are there.
    std::shared_ptr<Readout> readout() const { return readout_.lock(); }
    ThemePtr theme() const { return theme_.lock(); }
    AnimationPtr animations() const { return animations_.lock(); }
    const Char3DSequencePtr& charSequence() const { return charSequence_; }
    int containerId() const { return containerId_; }
    const Config& config() const { return config_; }
    float maxWidth() const { return maxWidth_; }
    float maxHeight() const { return maxHeight_; }
    const std::vector<keystone::CharacterPairSpacing>& characterPairSpacing() const {
        return characterPairSpacing_;
    }

private:
    std::weak_ptr<Readout> readout_;
    Char3DSequencePtr charSequence_;
    int containerId_;
    Config config_;
    float maxWidth_;
    float maxHeight_;
    std::weak_ptr<Animation> animations_;
    std::vector<keystone::CharacterPairSpacing> characterPairSpacing_;
    std::weak_ptr<const Theme> theme_;
};

using PrimaryGroupPtr = std::shared_ptr<PrimaryGroup>;

}  // namespace calc
