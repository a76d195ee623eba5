#pragma once

// The upper part of the screen: a scene view showing the theme's main scene, with the row of
// 3D characters of the current expression in the middle of the stage (a PrimaryGroup per
// expression), the readout tape at the top and an out-of-range message below it. It takes the
// calculator's change callbacks and keeps readout and row in step with them, loads a theme in
// three stages (scene, character models, nodes and animation player), pops a tapped character,
// copies the shown number and hosts the theme's animation player. Creating the readout is left
// to a factory given by the owner (the main controller), which also sets the callbacks, the
// keypad anchor and decides what a failed theme load means.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/display/Animation.h"
#include "app/display/PrimaryFacade.h"
#include "app/display/PrimaryGroup.h"
#include "app/display/Readout.h"
#include "app/display/Theme.h"
#include "app/engine/Calculator.h"
#include "platform/core/Passkey.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Label.h"
#include "platform/ui/SceneView.h"

namespace calc {

class PrimaryView : public ui::SceneView, public PrimaryFacade {
public:
    enum class Errors { loadingTheme };
    static std::string_view describe(Errors error);

    static constexpr double kReadoutHeight = 50;
    static constexpr double kReadoutInset = 20;
    static constexpr double kMinimumReadoutTop = 24;
    static constexpr double kOutOfRangeInset = 28;
    static constexpr double kOutOfRangeLineSpacing = 8;
    // "out_of_range" + number: 0 is shown first, 1 for a result that is not finite.
    static std::string outOfRangeKey(int number);
    // The keys of every out-of-range message.
    static std::vector<std::string> stringKeys();
    static constexpr const char* kNoiseImageName = "noise-perlin-1024";

    // Installs itself as the calculator's callbacks (each holding the view weakly). The
    // calculator must outlive the view.
    static std::shared_ptr<PrimaryView> make(Calculator& calculator, float displayHeightPercentage,
                                             ReadoutFactory readoutFactory);
    PrimaryView(core::Passkey<PrimaryView>, Calculator& calculator, float displayHeightPercentage,
                ReadoutFactory readoutFactory);
    ~PrimaryView() override;

    // The user tapped a character of the row; the user tapped a readout item (after the
    // calculator was asked to edit it).
    std::function<void()> onNumberTapped;
    std::function<void()> onNumberEdit;

    // Shows `theme`: prepares its main scene, caches its character models, finds its nodes and
    // makes its animation player. `completion` gets loadingTheme when the theme cannot be shown.
    void loadTheme(ThemePtr theme, std::function<void(std::optional<Errors>)> completion);

    // The keypad whose top edge the out-of-range message reaches down to.
    void setKeypadTopAnchor(std::weak_ptr<ui::View> keypad);
    // A control over the readout's band (this view's coordinates; the menu button): the
    // readout's line ends before it. An empty rectangle for none.
    void setReadoutObstacle(const ui::Rect& obstacle);

    // Pops the character under a tap (the default state hands screen taps here).
    void handleTap(const ui::GestureRecognizer& tap);
    void handleTap(ui::Point location);

    // The user chose Paste in the edit menu; the owner enters pastedNumber().
    std::function<void()> onPaste;

    // Puts the shown number on the general pasteboard (in the user's locale, without grouping)
    // and plays "copy"; nothing when the row shows no number.
    void copy();
    // The number the row shows, as engine text.
    std::optional<std::string> shownNumber() const;
    // The number on the general pasteboard, as engine text; none when it holds no number.
    static std::optional<std::string> pastedNumber();
    // Where the current group is on screen (this view's coordinates), to anchor the edit menu.
    ui::Rect copyRect() const;

    // The readout's top offset for the current safe areas.
    double readoutTopConstant() const;

    Calculator& calculator() const { return calculator_; }
    const std::vector<PrimaryGroupPtr>& groups() const { return groups_; }
    const PrimaryGroupPtr& group() const { return group_; }
    const std::shared_ptr<Readout>& readout() const { return readout_; }
    double readoutHeight() const { return readoutHeight_; }
    int nextContainerId() const { return nextContainerId_; }
    float displayHeightPercentage() const { return displayHeightPercentage_; }
    const AnimationPtr& animations() const { return animations_; }
    const std::shared_ptr<ui::Label>& outOfRangeLabel() const { return lblOutOfRange_; }
    bool initialLayoutPerformed() const { return initialLayoutPerformed_; }
    bool initialGroupCreated() const { return initialGroupCreated_; }
    int outOfRangeMessageIndex() const { return outOfRangeMessageIndex_; }
    const ThemePtr& theme() const { return theme_; }
    const scene::NodePtr& rotatingContent() const { return rotatingContent_; }
    const scene::NodePtr& numberContainer() const { return numberContainer_; }

    // --- ui::View ------------------------------------------------------------------------------
    void layoutSubviews() override;
    void didMoveToWindow() override;
    bool canBecomeFirstResponder() const override { return true; }
    // Copy while the row shows a number, Paste while the pasteboard holds one.
    bool canPerformAction(ui::EditAction action) const override;
    void performAction(ui::EditAction action) override;

private:
    void installCalculatorCallbacks();

    // Theme loading, after the scene and after the character models are prepared.
    void sceneReady(const std::function<void(std::optional<Errors>)>& completion);
    void modelsReady(const std::function<void(std::optional<Errors>)>& completion);
    void applyGraphiteNoise(const scene::NodePtr& plane) const;
    void makeAnimationPlayer();
    void makeFirstGroupIfReady();
    // Places the readout and the out-of-range message.
    void layoutOverlays();

    // Groups.
    bool makeGroup();
    void makeFirstGroupOfExpression();
    void makeReadout();
    void makeOutOfRangeLabel();
    void show(NodePtr node, bool useDefaultForZero, std::string workingTotal);
    std::string currentResultText() const;
    void resetGroups();
    void hideOutOfRange();
    void showOutOfRangeMessage(bool isNotFinite);
    void equals();

    Calculator& calculator_;
    ReadoutFactory readoutFactory_;
    std::vector<PrimaryGroupPtr> groups_;
    PrimaryGroupPtr group_;
    std::shared_ptr<Readout> readout_;
    double readoutHeight_ = kReadoutHeight;
    int nextContainerId_ = 1;
    float displayHeightPercentage_;
    AnimationPtr animations_;
    std::shared_ptr<ui::Label> lblOutOfRange_;
    bool initialLayoutPerformed_ = false;
    bool initialGroupCreated_ = false;
    // The last theme load ran to its end; groups wait for it.
    bool isThemeShown_ = false;
    int outOfRangeMessageIndex_ = 0;
    std::weak_ptr<ui::View> keypadTopAnchor_;
    ui::Rect readoutObstacle_;
    ThemePtr theme_;
    scene::NodePtr rotatingContent_;
    scene::NodePtr numberContainer_;
};

using PrimaryViewPtr = std::shared_ptr<PrimaryView>;

}  // namespace calc
