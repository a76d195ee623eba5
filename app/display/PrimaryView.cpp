/*
 * Joins the calculator to the 3D stage: its callbacks change the readout's items and have the
 * current group show a new row. A theme loads in the order loadTheme, sceneReady, modelsReady, and
 * the last step builds the animation player that a group needs. The first group waits for both the
 * loaded theme and the first layout, whichever comes later; after that, each reset discards the
 * groups and makes a new one. Most callbacks do nothing while group_ is null, because the first
 * group reads the calculator's state when it is made.
 */
#include "app/display/PrimaryView.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/AppLog.h"
#include "app/display/ModelCache.h"
#include "app/display/StoredAnimation.h"
#include "app/display/ThemeSceneNames.h"
#include "app/engine/Format.h"
#include "app/engine/LiteralNode.h"
#include "app/engine/PastedNumber.h"
#include "app/engine/UnaryNode.h"
#include "platform/core/Callbacks.h"
#include "platform/core/Locale.h"
#include "platform/core/LocaleCase.h"
#include "platform/core/Log.h"
#include "platform/core/Pasteboard.h"
#include "platform/core/StringTable.h"
#include "platform/ui/Image.h"
#include "platform/ui/Window.h"

namespace calc {
namespace {

using core::fire;

// Between the readout's line and a control over its band.
constexpr double kReadoutObstacleGap = 4;
// Fraction of the height where the stage's room for a row begins.
constexpr double kDisplayTopFraction = 0.15;
// Between the readout and the top of the row's room.
constexpr double kRowGap = 24;
// maxWidth = xRight - 0.8 × xLeft: 90 % of the visible width on a centred stage.
constexpr float kLeftWidthFactor = 0.8f;
constexpr double kOutOfRangeFontSize = 40;
constexpr const char* kOutOfRangeFontName = "NeumaticGothic-Bold";
constexpr double kOutOfRangeFadeIn = 0.4;
constexpr double kOutOfRangeFadeOut = 0.2;
// The fifteen cycling messages "out_of_range2" to "out_of_range16".
constexpr int kFirstCyclingMessage = 2;
constexpr int kCyclingMessages = 15;
constexpr double kPopSpeed = 2.0;
constexpr double kPopBlendIn = 0.1;
constexpr const char* kPopKey = "pop";
constexpr std::string_view kGraphiteThemeId = "graphite";

bool isPercentage(const OpNodePtr& op) {
    return op && op->op() == Operator::percentage;
}

}  // namespace

std::string_view PrimaryView::describe(Errors error) {
    switch (error) {
        case Errors::loadingTheme: return "loadingTheme";
    }
    // Reached only by a value that is not one of the enum's names.
    return "unknown";
}

PrimaryView::PrimaryView(core::Passkey<PrimaryView>, Calculator& calculator,
                         float displayHeightPercentage, ReadoutFactory readoutFactory)
    : calculator_(calculator),
      readoutFactory_(std::move(readoutFactory)),
      displayHeightPercentage_(displayHeightPercentage) {}

PrimaryView::~PrimaryView() = default;

std::shared_ptr<PrimaryView> PrimaryView::make(Calculator& calculator,
                                               float displayHeightPercentage,
                                               ReadoutFactory readoutFactory) {
    auto view = std::make_shared<PrimaryView>(core::Passkey<PrimaryView>{}, calculator,
                                              displayHeightPercentage, std::move(readoutFactory));
    // The callbacks need a weak pointer to the view, which exists only once the shared_ptr does,
    // so they cannot be installed in the constructor.
    view->installCalculatorCallbacks();
    return view;
}

// --- Calculator callbacks ------------------------------------------------------------------------

void PrimaryView::installCalculatorCallbacks() {
    // The calculator keeps these callbacks, and each locks the weak pointer first, so one that
    // fires after the view has gone does nothing.
    std::weak_ptr<PrimaryView> weak = weakAs<PrimaryView>();
    Calculator& calc = calculator_;

    calc.onReset = [weak] {
        if (auto view = weak.lock()) view->resetGroups();
    };
    calc.onNewGroup = [weak] {
        if (auto view = weak.lock()) view->resetGroups();
    };
    calc.onEdit = [weak](const NodePtr& node) {
        auto view = weak.lock();
        if (!view || !view->group_) return;
        view->show(node, false, {});
    };
    calc.onNumberAdded = [weak](const LiteralNodePtr& number) {
        auto view = weak.lock();
        if (!view || !view->group_) return;
        if (view->readout_) view->readout_->addNumberItem(number);
        // A number without a parent is the whole expression, and only then does its zero get the
        // default material. The row also receives the running result of the whole tree.
        view->show(number, !number->hasParent(), view->currentResultText());
    };
    calc.onNumberRemoved = [weak](const LiteralNodePtr& removed,
                                  const LiteralNodePtr& replacement) {
        auto view = weak.lock();
        if (!view || !view->group_) return;
        if (view->readout_) view->readout_->removeItem(removed);
        // Whether a zero gets the default material depends on the removed number's place in the
        // tree, not on the replacement's.
        view->show(replacement, !removed->hasParent(), {});
    };
    calc.onOperatorAdded = [weak](const OpNodePtr& op,
                                  const std::optional<OperatorAnchor>& anchor) {
        auto view = weak.lock();
        if (!view || !view->group_) return;
        // An operator without an anchor is passed on with a null node.
        if (view->readout_) view->readout_->addOperatorItem(op, anchor ? anchor->node : nullptr);
        // Of the operators, only a percentage changes the row on the stage; the others show up in
        // the readout alone.
        if (isPercentage(op) && view->group_->charSequence()) {
            view->group_->charSequence()->render();
        }
    };
    calc.onOperatorRemoved = [weak](const OpNodePtr& op) {
        auto view = weak.lock();
        if (!view || !view->group_) return;
        if (view->readout_) view->readout_->removeItem(op);
        if (!isPercentage(op)) return;
        if (view->group_->charSequence()) view->group_->charSequence()->render();
        // With the percentage gone, the row is built anew from the item the tree now stands on.
        view->show(view->calculator_.group().tree->current(), !op->hasParent(), {});
    };
    calc.onGroupClosed = [weak](const UnaryNodePtr& node) {
        auto view = weak.lock();
        if (!view || !view->group_) return;
        if (view->readout_) view->readout_->addClosingGroup(node);
    };
    calc.onGroupCloseDeleted = [weak](const UnaryNodePtr& node) {
        auto view = weak.lock();
        if (!view || !view->group_) return;
        if (view->readout_) view->readout_->removeClosingGroup(node);
    };
    calc.onEquals = [weak] {
        if (auto view = weak.lock()) view->equals();
    };
    calc.onEqualsRemoved = [weak](const LiteralNodePtr& number) {
        auto view = weak.lock();
        if (!view || !view->group_) return;
        if (view->readout_) view->readout_->removeEqualsItem();
        // A null number is treated like one without a parent, and the test for null has to come
        // first.
        view->show(number, !number || !number->hasParent(), {});
        view->hideOutOfRange();
    };
}

void PrimaryView::show(NodePtr node, bool useDefaultForZero, std::string workingTotal) {
    if (!group_) return;
    group_->showSequence(std::move(node), useDefaultForZero, std::move(workingTotal), kTextOutIn,
                         false);
}

std::string PrimaryView::currentResultText() const {
    // The sum is taken from the root and not from the current item, so it covers the whole
    // expression.
    return calculator_.resultText(calculator_.group().tree->root()->evaluate());
}

void PrimaryView::resetGroups() {
    for (const auto& group : groups_) {
        if (auto readout = group->readout()) readout->reset();
        group->discard();
    }
    // The list is emptied at once, while the discarded groups stay in the scene for another 0.5 s
    // to finish their out animation.
    groups_.clear();
    group_.reset();
    hideOutOfRange();
    // Before the theme is shown there is nothing to put the group on; the first group comes
    // with the theme (or the first layout) and shows whatever the calculator holds then.
    if (!initialGroupCreated_) return;
    makeFirstGroupOfExpression();
}

void PrimaryView::equals() {
    if (!group_) return;
    const double x = calculator_.group().tree->root()->evaluate();
    const bool isFinite = std::isfinite(x);
    // An infinite or NaN result and a finite one beyond the limit are both out of range, but they
    // get different messages: the flag passed below picks the fixed text for the first kind and a
    // cycling one for the second.
    const bool isInRange = isFinite && std::fabs(x) <= Calculator::kLargestResult;
    if (!isInRange) showOutOfRangeMessage(!isFinite);

    std::string result = calculator_.resultText(x);
    // The readout gets the result even when it is out of range. It has to come before the row,
    // which takes the string over by move.
    if (readout_) readout_->addEqualsItem(result);
    if (isInRange) {
        // A null node makes the row show the result text. The old row goes at once, so the result
        // pops up in its place without overlapping it.
        group_->showSequence(nullptr, false, std::move(result), kTextPop, true);
    } else {
        group_->sequenceOut(false);
    }
    if (animations_) animations_->play("equals");
}

// --- Out-of-range message ------------------------------------------------------------------------

std::string PrimaryView::outOfRangeKey(int number) {
    return "out_of_range" + std::to_string(number);
}

std::vector<std::string> PrimaryView::stringKeys() {
    // Keys 0 and 1 stand outside the cycle: 0 is the label's first text and 1 the message for a
    // result that is not finite. With the fifteen others the list holds 17 keys.
    std::vector<std::string> keys = {outOfRangeKey(0), outOfRangeKey(1)};
    for (int i = 0; i < kCyclingMessages; ++i)
        keys.push_back(outOfRangeKey(kFirstCyclingMessage + i));
    return keys;
}

void PrimaryView::showOutOfRangeMessage(bool isNotFinite) {
    std::string text;
    if (isNotFinite) {
        text = core::localized(outOfRangeKey(1));
    } else {
        // Index 0 gives message 2, index 14 gives 16, and index 15 starts again at 2.
        int number = kFirstCyclingMessage + outOfRangeMessageIndex_ % kCyclingMessages;
        text = core::uppercasedForLocale(core::localized(outOfRangeKey(number)),
                                         core::currentLocale());
        // Only the cycling messages move the index on, and they do so even when there is no label
        // to show them.
        ++outOfRangeMessageIndex_;
    }
    auto label = lblOutOfRange_;
    if (!label) return;
    label->setText(std::move(text));
    // The label's width, and at times its height, follow from the text, so a new text needs a new
    // layout.
    setNeedsLayout();
    ui::View::animate(kOutOfRangeFadeIn, [label] { label->setAlpha(1); });
}

void PrimaryView::hideOutOfRange() {
    auto label = lblOutOfRange_;
    if (!label) return;
    // The block holds its own pointer to the label, which stays alive for the fade even if
    // makeOutOfRangeLabel replaces it meanwhile.
    ui::View::animate(kOutOfRangeFadeOut, [label] { label->setAlpha(0); });
}

// --- Theme loading -------------------------------------------------------------------------------

void PrimaryView::loadTheme(ThemePtr theme, std::function<void(std::optional<Errors>)> completion) {
    theme_ = std::move(theme);
    // While this is false, a layout that happens during loading cannot make the first group.
    isThemeShown_ = false;
    applog::theme().notice("loadTheme::begin");
    // If the view goes away during loading, the chain stops at the next lock and `completion` is
    // not called.
    std::weak_ptr<PrimaryView> weak = weakAs<PrimaryView>();
    prepare(theme_ ? theme_->mainScene() : nullptr, [weak, completion](bool) {
        if (auto view = weak.lock()) view->sceneReady(completion);
    });
}

void PrimaryView::sceneReady(const std::function<void(std::optional<Errors>)>& completion) {
    // A missing theme is reported here and not in loadTheme, so the caller hears of it through the
    // same callback as any other failure.
    if (!theme_) {
        fire(completion, std::optional<Errors>(Errors::loadingTheme));
        return;
    }
    // The scene has to be set before the models are loaded, because modelsReady looks up its nodes
    // in scene().
    setScene(theme_->mainScene());
    std::weak_ptr<PrimaryView> weak = weakAs<PrimaryView>();
    ModelCache::preloadModels(*this, *theme_, [weak, completion] {
        if (auto view = weak.lock()) view->modelsReady(completion);
    });
}

void PrimaryView::modelsReady(const std::function<void(std::optional<Errors>)>& completion) {
    applog::theme().notice("loadTheme::prepare completed");
    setAutoenablesDefaultLighting(false);
    setAllowsCameraControl(false);

    // What belonged to the earlier theme is dropped before the first check, so a failure below
    // leaves no old nodes or player behind.
    numberContainer_.reset();
    rotatingContent_.reset();
    animations_.reset();
    const scene::NodePtr& root = scene()->rootNode();
    numberContainer_ = root->childNode(ThemeSceneNames::kNumberContainer);
    // This is the one node a theme must have. Without it isThemeShown_ stays false and no first
    // group is made.
    if (!numberContainer_) {
        applog::theme().error("The numberContainer node is missing, required.");
        fire(completion, std::optional<Errors>(Errors::loadingTheme));
        return;
    }
    rotatingContent_ = root->childNode(ThemeSceneNames::kRotatingContent);
    if (!rotatingContent_) applog::theme().notice("rotatingContent node is missing, optional");
    scene::NodePtr plane = root->childNode(ThemeSceneNames::kPlane);
    if (!plane) applog::theme().notice("plane node is missing, optional");

    if (plane && theme_->info().id == kGraphiteThemeId) applyGraphiteNoise(plane);
    // The player must exist before makeFirstGroupIfReady runs, since makeGroup refuses to work
    // without it.
    makeAnimationPlayer();

    applog::theme().notice("loadTheme::end");
    isThemeShown_ = true;
    makeFirstGroupIfReady();
    // An empty optional means success, and by now the first group has been made if the layout
    // allowed it.
    fire(completion, std::optional<Errors>());
}

void PrimaryView::applyGraphiteNoise(const scene::NodePtr& plane) const {
    // The app's pictures live in the bundle's "pictures" folder. The picture stays encoded: it
    // is decoded when the floor is first drawn, for the upload alone.
    auto file = ui::Image::namedFile(std::string("pictures/") + kNoiseImageName, 1);
    // The picture is part of the app's own bundle, so its absence is treated as fatal and not as a
    // theme that failed to load.
    if (!file) core::fatal("Missing image noise-perlin-1024");
    if (!plane->geometry) return;
    scene::MaterialPtr material = plane->geometry->firstMaterial();
    if (!material) return;

    auto image = std::make_shared<scene::Image>();
    image->name = kNoiseImageName;
    // The size is known without decoding, which is what allows the decoding to wait.
    image->width = file->size.width;
    image->height = file->size.height;
    // The encoded bytes move into one shared, constant buffer, so copies of this function do not
    // copy the picture. If decoding fails, the result is an empty list.
    image->decode = [bytes = std::make_shared<const std::vector<std::uint8_t>>(
                         std::move(file->bytes))]() -> std::vector<std::uint8_t> {
        auto pixels = ui::Image::decodePixels(*bytes);
        return pixels ? std::move(pixels->rgba) : std::vector<std::uint8_t>{};
    };
    scene::MultiplyProperty multiply = material->multiply();
    multiply.texture = scene::Texture::make(std::move(image));
    // The matrix scales the texture coordinates by 5 in both directions, which makes the grain
    // five times finer than one picture across the surface.
    multiply.contentsTransform = glm::mat3(5.0f, 0.0f, 0.0f, 0.0f, 5.0f, 0.0f, 0.0f, 0.0f, 1.0f);
    multiply.intensity = 0.1f;
    material->setMultiply(std::move(multiply));
}

void PrimaryView::makeAnimationPlayer() {
    // The player is cleared first, so every early return leaves it null and makeGroup can tell.
    animations_.reset();
    if (!theme_) {
        applog::general().error("Theme missing, animations cannot be loaded");
        return;
    }
    if (!scene()) {
        applog::general().error("Missing scene, animations cannot be loaded");
        return;
    }
    animations_ =
        std::make_shared<Animation>(theme_->mainScene(), scene(), theme_->animationScenes(),
                                    theme_->animationConfig().animations, weakAs<PrimaryView>());
}

void PrimaryView::makeFirstGroupIfReady() {
    // Both modelsReady and the first layoutSubviews call this, and whichever comes last gets
    // through. The first flag then closes it for good, and later groups come from resetGroups.
    if (initialGroupCreated_ || !initialLayoutPerformed_ || !isThemeShown_) return;
    if (!theme_ || !scene()) return;
    initialGroupCreated_ = true;
    makeFirstGroupOfExpression();
}

// --- Groups --------------------------------------------------------------------------------------

void PrimaryView::makeFirstGroupOfExpression() {
    const bool made = makeGroup();
    LiteralNodePtr first = asLiteral(calculator_.group().tree->current());
    // The calculator has to stand on a literal whenever a new expression starts; this is checked
    // even if no group could be made.
    if (!first) core::fatal("Expected a literal as the first item");
    if (!made) return;
    // makeGroup returned true, so readout_ and group_ are both set here.
    readout_->addNumberItem(first);
    group_->showSequence(first, !first->hasParent(), currentResultText(), kTextOutIn, false);
}

bool PrimaryView::makeGroup() {
    makeReadout();
    makeOutOfRangeLabel();
    setNeedsLayout();
    // setNeedsLayout only asks for a later pass, while this call gives the new readout and label
    // their frames now.
    layoutOverlays();
    if (!theme_) {
        core::defaultLog().error("Cannot create group, theme is nil");
        return false;
    }
    if (!animations_) {
        core::defaultLog().error("Cannot create group, animations is nil");
        return false;
    }
    if (!readout_) {
        core::defaultLog().error("Cannot create group, readout is nil");
        return false;
    }

    // The stage's room at the depth of the world origin.
    const ui::Rect b = bounds();
    const auto width = static_cast<float>(b.width());
    const auto height = static_cast<float>(b.height());
    // Unprojecting screen points at the depth of the world origin puts them on the plane where the
    // rows stand, so the edges below come out in world units.
    const float depth = projectPoint({0.0f, 0.0f, 0.0f}).z;
    const float xLeft = unprojectPoint({0.0f, 0.0f, depth}).x;
    const float xRight = unprojectPoint({width, 0.0f, depth}).x;
    // Below the readout also in a short window, with room for the row's depth in perspective.
    const double roomTop =
        std::max(kDisplayTopFraction * height, readoutTopConstant() + readoutHeight_ + kRowGap);
    // The room starts at the lower of two lines. In a height of 800 the fraction gives 120, but if
    // the readout's top, its height and the gap add up to 130, the room starts at 130.
    const float yTop = unprojectPoint({0.0f, static_cast<float>(roomTop), depth}).y;
    const float yBottom = unprojectPoint({0.0f, displayHeightPercentage_ * height, depth}).y;

    PrimaryGroup::Setup setup;
    setup.readout = readout_;
    setup.containerId = nextContainerId_;
    // With edges at -10 and 10 this is 10 + 8 = 18 of the 20 visible units.
    setup.maxWidth = xRight - kLeftWidthFactor * xLeft;
    // Screen y grows downwards and world y upwards, so yTop is the larger of the two and the
    // height is positive.
    setup.maxHeight = yTop - yBottom;
    setup.animations = animations_;
    setup.characterPairSpacing = theme_->info().characterPairSpacing;
    setup.theme = theme_;
    PrimaryGroupPtr group = PrimaryGroup::make(std::move(setup));

    group_ = group;
    // The number is used up only when a group was really made, as the failures above return
    // earlier.
    ++nextContainerId_;
    groups_.push_back(group);
    // Models are centred on y = 0, so the group goes to the middle of the room, halfway between
    // yBottom and yTop.
    group->setPosition({0.0f, yBottom + (yTop - yBottom) * 0.5f, 0.0f});
    // Without a rotating content node the stage does not turn; rows still stand on it.
    if (rotatingContent_) {
        rotatingContent_->addChildNode(group);
    } else if (scene()) {
        scene()->rootNode()->addChildNode(group);
    }
    return true;
}

void PrimaryView::makeReadout() {
    if (readout_) readout_->removeFromSuperview();
    readout_.reset();
    if (!theme_) {
        applog::general().error("Tried to create readout without a theme");
        return;
    }
    if (!readoutFactory_) return;
    readout_ = readoutFactory_(calculator_, theme_);
    // The factory may give no readout; readout_ then stays null and makeGroup stops.
    if (!readout_) return;
    readout_->setClipsToBounds(true);
    std::weak_ptr<PrimaryView> weak = weakAs<PrimaryView>();
    readout_->onTap = [weak](const NodePtr& node) {
        auto view = weak.lock();
        if (!view) return;
        // The calculator goes to the tapped number first, so whoever listens to onNumberEdit finds
        // the edit already begun.
        view->calculator_.edit(node);
        fire(view->onNumberEdit);
    };
    addSubview(readout_);
}

void PrimaryView::makeOutOfRangeLabel() {
    if (lblOutOfRange_) lblOutOfRange_->removeFromSuperview();
    lblOutOfRange_.reset();
    if (!theme_) {
        applog::general().error("Tried to create outofrange without a theme");
        return;
    }
    auto label = std::make_shared<ui::Label>();
    label->setTextColor(theme_->colors().color("outOfRangeText").light);
    // If the named font cannot be had, the bold system font of the same size takes its place.
    label->setFont(ui::Font::named(kOutOfRangeFontName, kOutOfRangeFontSize)
                       .value_or(ui::Font::boldSystem(kOutOfRangeFontSize)));
    label->setText(core::localized(outOfRangeKey(0)));
    label->setTextAlignment(ui::TextAlignment::center);
    label->setNumberOfLines(0);
    // The condensed face's own lines nearly touch; later texts keep this paragraph.
    ui::AttributedString spaced = label->attributedText();
    spaced.paragraph.lineSpacing = kOutOfRangeLineSpacing;
    label->setAttributedText(std::move(spaced));
    // The label starts out invisible, and showOutOfRangeMessage replaces its first text before
    // fading it in.
    label->setAlpha(0);
    addSubview(label);
    lblOutOfRange_ = std::move(label);
}

// --- Layout --------------------------------------------------------------------------------------

double PrimaryView::readoutTopConstant() const {
    const double own = safeAreaInsets().top;
    const ui::Window* host = window();
    const double win = host ? host->safeAreaInsets().top : own;
    // When the view's own inset is larger than the window's, the readout is centred in the extra
    // band: with 100 against 40 and a readout 30 high, the top is 40 + (60 - 30) / 2 = 55.
    // Otherwise it sits 4 below the inset, so 47 gives 51.
    double constant = own - win > 0 ? win + (own - win - kReadoutHeight) * 0.5 : own + 4;
    return constant <= kMinimumReadoutTop ? kMinimumReadoutTop : constant;
}

void PrimaryView::setKeypadTopAnchor(std::weak_ptr<ui::View> keypad) {
    keypadTopAnchor_ = std::move(keypad);
    setNeedsLayout();
}

void PrimaryView::setReadoutObstacle(const ui::Rect& obstacle) {
    // A caller may report the same rectangle again and again without causing a new layout each
    // time.
    if (obstacle == readoutObstacle_) return;
    readoutObstacle_ = obstacle;
    setNeedsLayout();
}

void PrimaryView::layoutOverlays() {
    const ui::Rect b = bounds();
    const double top = b.minY() + readoutTopConstant();
    if (readout_) {
        const ui::Rect frame(b.minX() + kReadoutInset, top,
                             std::max(0.0, b.width() - 2 * kReadoutInset), readoutHeight_);
        readout_->setFrame(frame);
        const ui::Rect covered = readoutObstacle_.intersection(frame);
        // The inset reaches from the obstacle's left edge to the readout's right end, plus the
        // gap. A frame ending at 384 with an obstacle from 340 gives 384 - 340 + 4 = 48, and the
        // result is never wider than the frame.
        readout_->setTrailingInset(
            covered.isEmpty()
                ? 0.0
                : std::min(frame.maxX() - covered.minX() + kReadoutObstacleGap, frame.width()));
    }
    if (lblOutOfRange_) {
        const double labelTop = top + readoutHeight_;
        double bottom = labelTop;
        auto keypad = keypadTopAnchor_.lock();
        // Anchors ignore transforms: the keypad's frame from its centre and bounds.
        const ui::Rect place =
            keypad && keypad->superview()
                ? keypad->superview()->convert(
                      ui::Rect::centeredAt(keypad->center(), keypad->bounds().size), this)
                : ui::Rect();
        // The keypad counts as standing below the stage when the two overlap from side to side,
        // and the message then ends at its top edge.
        if (!place.isEmpty() && place.minX() < b.maxX() && place.maxX() > b.minX()) {
            bottom = place.minY();
        } else if (!place.isEmpty()) {
            // A keypad beside the stage, in a wide window: the message may take the stage.
            bottom = b.maxY();
        } else {
            // Without a keypad to measure against, the label is as high as its text needs when the
            // height is not limited.
            ui::Size fitting =
                lblOutOfRange_->sizeThatFits({b.width(), std::numeric_limits<double>::infinity()});
            bottom = labelTop + fitting.height;
        }
        // Inside side margins, on lines of about equal length.
        const double width =
            lblOutOfRange_->balancedWidth(std::max(0.0, b.width() - 2 * kOutOfRangeInset));
        // A keypad whose top lies above the label's would give a negative height, which is cut to
        // 0.
        lblOutOfRange_->setFrame(
            ui::Rect(b.midX() - width / 2, labelTop, width, std::max(0.0, bottom - labelTop)));
    }
}

void PrimaryView::layoutSubviews() {
    if (!initialLayoutPerformed_) {
        // The flag is set before the call because makeFirstGroupIfReady tests it. The group waits
        // for this moment since it measures its room from the view's bounds.
        initialLayoutPerformed_ = true;
        makeFirstGroupIfReady();
    }
    layoutOverlays();
}

void PrimaryView::didMoveToWindow() {
    // readoutTopConstant compares the view's inset with its window's, so a change of window can
    // move the readout.
    setNeedsLayout();
}

// --- Taps and copy -------------------------------------------------------------------------------

void PrimaryView::handleTap(const ui::GestureRecognizer& tap) {
    handleTap(tap.location(this));
}

void PrimaryView::handleTap(ui::Point location) {
    if (!group_) return;
    for (const CharacterModelPtr& model : group_->characterModels()) {
        scene::HitTestOptions options;
        // The test is limited to one character model at a time, so a hit tells which character was
        // tapped and nothing else in the scene counts.
        options.rootNode = model;
        options.ignoresHiddenNodes = true;
        options.searchMode = scene::HitTestSearchMode::any;
        if (hitTest(location, options).empty()) continue;
        if (animations_) {
            startStoredAnimation(*animations_, kTextPop, model, kPopKey, kPopSpeed, kPopBlendIn);
        }
        // The listener is told even without a player to pop the character. The first model hit,
        // from the left, ends the search, and a tap beside the row does nothing.
        fire(onNumberTapped);
        return;
    }
}

std::optional<std::string> PrimaryView::shownNumber() const {
    if (!group_ || !group_->charSequence()) return std::nullopt;
    return group_->charSequence()->numberText();
}

void PrimaryView::copy() {
    auto number = shownNumber();
    if (!number) return;
    core::Pasteboard::general()->setText(Format::clipboardText(*number));
    // The "copy" animation plays only after a number was really put on the pasteboard.
    if (animations_) animations_->play("copy");
}

std::optional<std::string> PrimaryView::pastedNumber() {
    auto text = core::Pasteboard::general()->text();
    if (!text) return std::nullopt;
    const DecimalFormatter& locale = Format::shared().display();
    // The separators come from the formatter used for display, so a pasted text is read by the
    // same convention as the numbers on the stage.
    return parsePastedNumber(*text, {locale.decimalSeparator(), locale.groupingSeparator()});
}

ui::Rect PrimaryView::copyRect() const {
    if (!group_) return {};
    scene::BoundingBox box = group_->boundingBox();
    glm::vec3 lowest = projectPoint(group_->convertPositionToWorld(box.min));
    glm::vec3 highest = projectPoint(group_->convertPositionToWorld(box.max));
    // The lowest corner in the world has the larger screen y. Corners projected to (100, 300) and
    // (200, 250) give a rectangle at (100, 250), 100 wide and 50 high.
    return ui::Rect(lowest.x, highest.y, highest.x - lowest.x, lowest.y - highest.y);
}

bool PrimaryView::canPerformAction(ui::EditAction action) const {
    switch (action) {
        case ui::EditAction::copy: return shownNumber().has_value();
        // Paste is offered only when the pasteboard's text can be read as a number, which is tried
        // afresh on every call.
        case ui::EditAction::paste: return pastedNumber().has_value();
        default: return false;
    }
}

void PrimaryView::performAction(ui::EditAction action) {
    if (action == ui::EditAction::copy) copy();
    // Paste is only announced here; whoever set onPaste has to act on it.
    if (action == ui::EditAction::paste) fire(onPaste);
}

}  // namespace calc
