/*
 * Builds a one-page screen for a notice: title, body, a picture or custom view, and one button.
 * make creates the controller and then runs setUpPage, which creates the views, styles them from
 * the notice's colours and hooks up the tap and layout callbacks. The page calls layoutPage
 * whenever it lays out its subviews, and the frames are worked out there from the current bounds.
 * A tap hands the link's id to onLinkTapped, if one is set; recording the notice as shown and
 * closing the screen are not done here.
 */
#include "keystone/NotificationViewController.h"

#include <algorithm>

#include "keystone/DSType.h"
#include "keystone/Pictures.h"

namespace keystone {
namespace {

const ui::Color kLightText = ui::Color::rgb255(40, 40, 40);

// The notice's picture on view, once its files are in (in the browser they come after the
// start; notices are rare and late enough that they are in by then).
void showNoticePicture(const NotificationV2& notice, const std::shared_ptr<ui::ImageView>& view) {
    // The first source present wins: the direct picture, then the framework's name, then the
    // app's. With none of them the image view stays empty.
    if (notice.image) {
        view->setImage(notice.image);
    } else if (notice.frameworkImageName) {
        showFrameworkPicture(view, *notice.frameworkImageName);
    } else if (notice.imageName) {
        showAppPicture(view, *notice.imageName);
    }
}

}  // namespace

std::shared_ptr<NotificationViewController> NotificationViewController::make(
    NotificationV2 notice) {
    auto controller = std::make_shared<NotificationViewController>(
        core::Passkey<NotificationViewController>{}, std::move(notice));
    // This cannot move into the constructor: setUpPage takes a weak pointer to the controller,
    // which needs the shared owner made just above.
    controller->setUpPage();
    return controller;
}

NotificationViewController::NotificationViewController(core::Passkey<NotificationViewController>,
                                                       NotificationV2 notice)
    : notice_(std::move(notice)) {}

ui::Color NotificationViewController::backgroundColor() const {
    // An absent colour compares unequal to dark, so it counts as light. textColor uses the same
    // test, which keeps text and background a contrasting pair.
    bool dark = notice_.color == NotificationV2::PresentationColor::dark;
    return dark ? ui::Color::black() : ui::Color::white();
}

ui::Color NotificationViewController::textColor() const {
    bool dark = notice_.color == NotificationV2::PresentationColor::dark;
    return dark ? ui::Color::white() : kLightText;
}

void NotificationViewController::setUpPage() {
    const ui::Color background = backgroundColor();
    const ui::Color text = textColor();
    auto page = std::make_shared<ui::ViewController>();
    ui::View& pageView = *page->view();
    pageView.setBackgroundColor(background);
    view()->setBackgroundColor(background);

    titleLabel_ = std::make_shared<ui::Label>();
    auto bold = ui::Font::named(DSType::fontName(DSType::Face::foundersGroteskBold), 32);
    // The fallback is chosen by hand so that the title stays bold when the named font cannot be
    // found.
    ui::Font titleFont = bold ? *bold : ui::Font::boldSystem(32);
    ui::TextAttributes titleAttributes;
    titleAttributes.font = titleFont;
    titleAttributes.color = text;
    ui::AttributedString title(notice_.title, titleAttributes);
    title.paragraph.alignment = ui::TextAlignment::center;
    double lineHeight = titleFont.lineHeight() * kTitleLineHeightMultiple;
    // Equal minimum and maximum fix each line at this height, whatever the font's natural line
    // spacing is.
    title.paragraph.minimumLineHeight = lineHeight;
    title.paragraph.maximumLineHeight = lineHeight;
    titleLabel_->setAttributedText(std::move(title));
    titleLabel_->setNumberOfLines(0);
    titleLabel_->accessibilityLabel = notice_.title;
    pageView.addSubview(titleLabel_);

    bodyLabel_ = std::make_shared<ui::Label>(notice_.body);
    bodyLabel_->setFont(
        ui::Font::namedOrSystem(DSType::fontName(DSType::Face::foundersGroteskRegular), 16));
    bodyLabel_->setTextColor(text);
    bodyLabel_->setTextAlignment(ui::TextAlignment::center);
    bodyLabel_->setNumberOfLines(0);
    bodyLabel_->accessibilityLabel = notice_.body;
    pageView.addSubview(bodyLabel_);

    // A custom view replaces the picture entirely, so the notice's picture fields are not read in
    // that case. Either way pictureView_ is set, which layoutPage relies on.
    if (notice_.content) {
        pictureView_ = notice_.content;
    } else {
        auto image = std::make_shared<ui::ImageView>(nullptr);
        image->setContentMode(ui::ContentMode::scaleAspectFit);
        showNoticePicture(notice_, image);
        pictureView_ = image;
    }
    pageView.addSubview(pictureView_);

    CustomButton::Options options;
    options.height = kButtonHeight;
    button_ = CustomButton::make(options);
    button_->setTitle(notice_.link.title);
    auto& titleOfButton = *button_->btn()->titleLabel();
    titleOfButton.setFont(
        ui::Font::namedOrSystem(DSType::fontName(DSType::Face::jetBrainsMonoRegular), 16));
    // A primary button is filled with the text colour and titled in the background colour, so a
    // dark notice gets a white button with black text. A secondary one has no fill, just a fainter
    // title.
    if (notice_.link.style == NotificationV2::Link::Style::primary) {
        button_->setBackgroundColor(text);
        button_->setCornerRadius(kButtonCornerRadius);
        button_->btn()->setTitleColor(background);
    } else {
        button_->btn()->setTitleColor(text.withAlpha(kSecondaryTitleAlpha));
    }
    button_->accessibilityLabel = notice_.link.title;
    std::weak_ptr<NotificationViewController> weak = weakAs<NotificationViewController>();
    // The id is copied into the handler, while the controller is held weakly, since it owns the
    // button and a strong pointer would keep both alive.
    button_->onClick = [weak, id = notice_.link.id](CustomButton&) {
        auto self = weak.lock();
        if (self && self->onLinkTapped) self->onLinkTapped(id);
    };
    pageView.addSubview(button_);

    pageView.onLayoutSubviews = [weak](ui::View& v) {
        if (auto self = weak.lock()) self->layoutPage(v);
    };
    setNavigationBarHidden(true);
    setViewControllers({page}, false);
}

void NotificationViewController::layoutPage(ui::View& page) {
    ui::Rect b = page.bounds();
    // The clamp keeps the width from going negative while the page has no size yet or is narrower
    // than its margins.
    double titleWidth = std::max(0.0, b.width() - 2 * kTitleSide);
    double textWidth = std::max(0.0, b.width() - 2 * kSide);
    // Heights depend on how the text wraps at the given width, so the title is measured and placed
    // first and the body then starts from its lower edge.
    double titleHeight = titleLabel_->sizeThatFits({titleWidth, 0}).height;
    titleLabel_->setFrame({b.minX() + kTitleSide, b.minY() + kTitleTop, titleWidth, titleHeight});
    double bodyTop = titleLabel_->frame().maxY() + kBodyTop;
    double bodyHeight = bodyLabel_->sizeThatFits({textWidth, 0}).height;
    bodyLabel_->setFrame({b.minX() + kSide, bodyTop, textWidth, bodyHeight});
    // The button is placed from the bottom edge, independent of the length of the texts.
    double buttonTop = b.maxY() - kButtonBottom - kButtonHeight;
    button_->setFrame({b.minX() + kSide, buttonTop, textWidth, kButtonHeight});
    // The picture takes what is left between the texts and the button.
    double pictureTop = bodyLabel_->frame().maxY() + kPictureSpacing;
    // With the body ending at 300 and the button starting at 700, the picture gets 400 minus twice
    // kPictureSpacing. Long texts can use up that space, and the height then stops at 0 instead of
    // turning negative.
    double pictureHeight = std::max(0.0, buttonTop - kPictureSpacing - pictureTop);
    pictureView_->setFrame({b.minX(), pictureTop, b.width(), pictureHeight});
}

}  // namespace keystone
