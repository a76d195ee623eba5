#include "app/shell/LaunchSequenceView.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/AppLog.h"
#include "app/shell/Sounds.h"
#include "keystone/CustomButton.h"
#include "keystone/DSType.h"
#include "keystone/I18nUtils.h"
#include "keystone/Styling.h"
#include "platform/core/Bundle.h"
#include "platform/core/StringTable.h"
#include "platform/ui/LineBreaks.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextLayout.h"
#include "platform/video/VideoPlayer.h"
#include "platform/video/VideoView.h"

namespace calc {
namespace {

using Language = keystone::I18nUtils::SupportedLanguages;

constexpr double kTextCenterOffset = 30;
// Room kept on both sides of the intro text.
constexpr double kTextMargin = 28;
// The spinning demo number stands in the stage's row band; its lowest point is about this far
// down the screen. "Tap to" and the text below it start under it.
constexpr double kDemoNumberBottomFraction = 0.35;
constexpr double kWordGap = 10;
constexpr int kWordFontSize = 14;
constexpr double kSkipBottom = 40;
constexpr double kSkipMinWidth = 120;
constexpr double kSkipPadding = 20;
constexpr double kFirstFadeOut = 0.1;
constexpr double kFirstFadeIn = 1.0;
constexpr double kFadeIn = 0.3;
// Shorter sides below this are phones: the video fills their screen.
constexpr double kPhoneMaxShortSide = 600;

struct IntroTextStyle {
    int fontSize;
    double maximumLineHeight;
};

IntroTextStyle introTextStyle(Language language) {
    switch (language) {
        case Language::fr: return {140, 135};
        case Language::zhHans:
        case Language::zhHant: return {140, 155};
        case Language::ja: return {100, 125};
        case Language::ko: return {100, 105};
        case Language::de:
        case Language::en:
        case Language::es:
        case Language::it: break;
    }
    // The line height is below the font size here, which packs the lines tightly; layoutSubviews()
    // makes up for the letters that then rise above the label.
    return {180, 144};
}

// The intro text at a font size, with the paragraph the sequence gives it.
ui::AttributedString introText(const IntroTextStyle& style, double fit) {
    ui::TextAttributes attributes;
    attributes.font = keystone::DSType::neueMaticCompressedBold(style.fontSize);
    // Rounded down, so the scaled text does not come out wider than the fit allows: 180 at a fit
    // of 0.77 gives 138, not 138.6.
    if (fit < 1) attributes.font = attributes.font.withSize(std::floor(style.fontSize * fit));
    attributes.color = ui::Color::white();
    ui::AttributedString text(core::localized(LaunchSequenceView::kIntroTextKey), attributes);
    text.paragraph.lineSpacing = 0;
    text.paragraph.alignment = ui::TextAlignment::center;
    // Scaled with the font, so the ratio of line height to letter size stays about the same at
    // each fit.
    text.paragraph.maximumLineHeight = style.maximumLineHeight * std::min(fit, 1.0);
    return text;
}

// How much the intro text must shrink so that its widest word fits `width` (our stand-in for
// the compressed face is wider than the original, and a word cannot wrap; Chinese and Japanese
// may wrap between any two characters).
double introTextFit(const IntroTextStyle& style, double width) {
    const ui::AttributedString full = introText(style, 1);
    const ui::TextAttributes& attributes = full.runs.front().attributes;
    double widest = 0;
    for (const std::string& word : ui::unbreakablePieces(full.string())) {
        widest =
            std::max(widest, ui::layoutText(ui::AttributedString(word, attributes), {}).size.width);
    }
    return widest > width && widest > 0 ? width / widest : 1.0;
}

std::shared_ptr<ui::Label> makeWordLabel(const char* key) {
    auto label = std::make_shared<ui::Label>(core::localized(key));
    label->setTextColor(ui::Color::white());
    label->setTextAlignment(ui::TextAlignment::center);
    label->setNumberOfLines(0);
    label->setFont(keystone::DSType::jetBrainsMonoRegular(kWordFontSize));
    // Small white type over a lit floor needs a dark edge to stay legible.
    label->setShadowColor(ui::Color::black().withAlpha(0.7f));
    label->setShadowOffset({0, 1});
    label->setAlpha(0);
    return label;
}

bool isPhone() {
    const ui::Size size = ui::Screen::main().size;
    // The shorter side is compared, so turning the device does not change the answer.
    return std::min(size.width, size.height) < kPhoneMaxShortSide;
}

}  // namespace

std::shared_ptr<LaunchSequenceView> LaunchSequenceView::make(
    std::weak_ptr<ui::ViewController> viewController, std::shared_ptr<Sounds> sounds, Mode mode) {
    auto view = std::make_shared<LaunchSequenceView>(
        core::Passkey<LaunchSequenceView>{}, std::move(viewController), std::move(sounds), mode);
    view->build();
    return view;
}

LaunchSequenceView::LaunchSequenceView(core::Passkey<LaunchSequenceView>,
                                       std::weak_ptr<ui::ViewController> viewController,
                                       std::shared_ptr<Sounds> sounds, Mode mode)
    : mode_(mode), viewController_(std::move(viewController)), sounds_(std::move(sounds)) {}

// The timer and the player are shared objects that others may still hold through the accessors, so
// both are stopped here and not left to their own destruction.
LaunchSequenceView::~LaunchSequenceView() {
    if (poemTimer_) poemTimer_->invalidate();
    if (player_) {
        player_->onEnd = nullptr;
        player_->pause();
    }
}

void LaunchSequenceView::build() {
    const Language language = keystone::I18nUtils::currentLanguage();
    const IntroTextStyle style = introTextStyle(language);

    auto intro = std::make_shared<ui::Label>();
    // The labels start transparent and stay so behind the video; advance() fades them in.
    intro->setAlpha(0);
    intro->setTextColor(ui::Color::white());
    intro->setTextAlignment(ui::TextAlignment::center);
    intro->setNumberOfLines(0);
    intro->setLineBreakMode(ui::LineBreakMode::byWordWrapping);
    intro->setClipsToBounds(false);
    intro->setAttributedText(introText(style, 1));
    introTexts_.push_back(intro);
    addSubview(intro);

    tapToLbl_ = makeWordLabel(kTapToKey);
    startLbl_ = makeWordLabel(kStartKey);
    addSubview(tapToLbl_);
    addSubview(startLbl_);
}

void LaunchSequenceView::layoutSubviews() {
    const ui::Rect area = bounds();
    if (videoView_) videoView_->setFrame(area);

    const double textWidth = std::max(0.0, area.width() - 2 * kTextMargin);
    const IntroTextStyle style = introTextStyle(keystone::I18nUtils::currentLanguage());
    const double fit = introTextFit(style, textWidth);
    // The starting value of 1 matches the full-size text set by build(), so the text is rebuilt
    // only when the width really calls for another size.
    if (fit != introFit_) {
        introFit_ = fit;
        for (const auto& intro : introTexts_)
            intro->setAttributedText(introText(style, fit));
    }
    // "Tap to", the text and "Start" read as one line of thought: stacked close together,
    // centred a little below the middle, and all of it below the spinning number.
    const ui::Size tapToSize = tapToLbl_->sizeThatFits({area.width(), area.height()});
    const ui::Size startSize = startLbl_->sizeThatFits({area.width(), area.height()});
    const double clearTop = area.minY() + area.height() * kDemoNumberBottomFraction;
    // The text's lines are shorter than its letters: the first line's letters rise above the
    // label by about half the difference.
    const double rise =
        std::max(0.0, (style.fontSize - style.maximumLineHeight) * std::min(fit, 1.0) / 2);
    ui::Rect introFrame;
    for (const auto& intro : introTexts_) {
        intro->setPreferredMaxLayoutWidth(textWidth);
        const ui::Size size = intro->sizeThatFits({textWidth, area.height()});
        const double width = std::min(textWidth, size.width);
        // Three rules apply in turn, and the last one wins. In an area 800 high with text 288
        // high, small words 20 high and a rise of 18, centring gives 400 + 30 - 144 = 286.
        // Clearing the number needs 280 + 20 + 10 + 18 = 328, so the text moves down to 328. The
        // lower limit, 800 - 10 - 20 - 10 - 288 = 472, leaves that alone. On a short screen the
        // limit takes over, and the text may then rise into the number's band.
        double top = area.midY() + kTextCenterOffset - size.height / 2;
        top = std::max(top, clearTop + tapToSize.height + kWordGap + rise);
        // Never so low that "Start" leaves the screen.
        top = std::min(top, area.maxY() - kWordGap - startSize.height - kWordGap - size.height);
        introFrame = ui::Rect(area.midX() - width / 2, top, width, size.height);
        intro->setFrame(introFrame);
    }

    // The rise is taken off again so the gap is measured from the letters, not the label: in the
    // example above, 328 - 18 - 10 - 20 puts this word at 280, just under the number.
    tapToLbl_->setFrame({area.midX() - tapToSize.width / 2,
                         introFrame.minY() - rise - kWordGap - tapToSize.height, tapToSize.width,
                         tapToSize.height});
    startLbl_->setFrame({area.midX() - startSize.width / 2, introFrame.maxY() + kWordGap,
                         startSize.width, startSize.height});

    if (skipBtn_) {
        // As wide as its title with some room, and never narrower than a thumb.
        const double titleWidth = skipBtn_->btn()->titleLabel()->intrinsicContentSize().width;
        // A title 50 wide would give 90 and is raised to 120; one 100 wide gives 140.
        const ui::Size size{std::max(kSkipMinWidth, titleWidth + 2 * kSkipPadding),
                            skipBtn_->options().height};
        skipBtn_->setFrame({area.midX() - size.width / 2, area.maxY() - kSkipBottom - size.height,
                            size.width, size.height});
    }
}

void LaunchSequenceView::start() {
    if (player_ || tapRecognizer_) return;  // started already
    player_ = video::VideoPlayer::openResource(*core::Bundle::main(), kVideoName, kVideoExtension);
    if (!player_) {
        // Without the video nothing would ever end the intro: go on as if it had played.
        applog::launch().error("No intro video %{public}@.%{public}@, showing the intro text",
                               kVideoName, kVideoExtension);
        endVideo();
        return;
    }

    videoView_ = std::make_shared<video::VideoView>();
    videoView_->setPlayer(player_);
    videoView_->setVideoGravity(isPhone() ? ui::ContentMode::scaleAspectFill
                                          : ui::ContentMode::scaleAspectFit);
    videoView_->setClipsToBounds(true);
    videoView_->setFrame(bounds());
    insertSubview(videoView_, 0);

    auto weak = weakSelf();
    player_->onEnd = [weak] {
        if (auto self = weak.lock()) self->onVideoEnd();
    };
    videoPlaying_ = true;
    player_->play();

    skipBtn_ = keystone::CustomButton::make({});
    skipBtn_->setTitle(core::localized(kSkipKey));
    skipBtn_->accessibilityLabel = "Skip";
    keystone::Styling::whiteButtonTitle(*skipBtn_);
    skipBtn_->onClick = [weak](keystone::CustomButton&) {
        if (auto self = weak.lock()) self->endVideo();
    };
    addSubview(skipBtn_);
    setNeedsLayout();
}

void LaunchSequenceView::onVideoEnd() {
    // An end reported after the video was skipped is ignored.
    if (!videoPlaying_) return;
    endVideo();
}

void LaunchSequenceView::endVideo() {
    // The recognizer doubles as the mark that the video phase is over. Without this test a second
    // call would advance again and end the intro before its text had been read.
    if (tapRecognizer_) return;  // already past the video
    if (player_) {
        // Detached before pausing, so nothing the player reports from now on can come back into
        // this view.
        player_->onEnd = nullptr;
        player_->pause();
    }
    if (skipBtn_) skipBtn_->removeFromSuperview();
    skipBtn_.reset();
    if (videoView_) videoView_->removeFromSuperview();
    videoView_.reset();
    player_.reset();
    videoPlaying_ = false;

    auto weak = weakSelf();
    tapRecognizer_ = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer& r) {
        if (auto self = weak.lock()) self->onTap(r);
    });
    addGestureRecognizer(tapRecognizer_);
    // Moves currentTextId_ from -1 to 0, which shows the text.
    advance();
}

void LaunchSequenceView::onTap(ui::GestureRecognizer& recognizer) {
    // A recognizer may report several states for one gesture; only the finished tap counts as a
    // step.
    if (recognizer.state() == ui::GestureState::ended) advance();
}

void LaunchSequenceView::advance() {
    // A tap cancels the pending wait; otherwise the old timer would later fire and add a step of
    // its own.
    if (poemTimer_) poemTimer_->invalidate();
    poemTimer_.reset();
    const int n = ++currentTextId_;

    double duration = kFadeIn;
    // The first step gets a slower fade-in, 1 second against 0.3.
    if (n == 0) {
        ui::View::animate(kFirstFadeOut, [this] {
            tapToLbl_->setAlpha(0);
            startLbl_->setAlpha(0);
        });
        duration = kFirstFadeIn;
    }
    const bool isText = n >= 0 && n < static_cast<int>(introTexts_.size());
    ui::View::animate(duration, [this, n, isText] {
        if (!isText) return;
        introTexts_[static_cast<std::size_t>(n)]->setAlpha(1);
        tapToLbl_->setAlpha(1);
        startLbl_->setAlpha(1);
    });
    generator_.selectionChanged();

    // Step 1 is the end because build() adds exactly one intro text, at index 0; the two must be
    // changed together. No timer is armed from here on, and further taps only raise the count to 2
    // and beyond, so onEndSequence is called once.
    if (n == 1) {
        if (onEndSequence) onEndSequence();
        return;
    }
    // Called before the timer is armed and before onTextProgressed, so the owner hears of the
    // stage's fade-in first.
    if (n == 0 && onFadeInPrimary) onFadeInPrimary();
    if (!isText) return;

    auto weak = weakSelf();
    poemTimer_ = core::RunLoop::main().scheduleTimer(kPoemInterval, false, [weak](core::Timer&) {
        if (auto self = weak.lock()) self->advance();
    });
    if (onTextProgressed) onTextProgressed();
}

std::weak_ptr<LaunchSequenceView> LaunchSequenceView::weakSelf() {
    // The base class hands out a pointer to its own type, hence the cast. It needs a shared_ptr
    // owner, which make() provides.
    return std::static_pointer_cast<LaunchSequenceView>(shared_from_this());
}

}  // namespace calc
