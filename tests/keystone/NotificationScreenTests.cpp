// The notice screen: its two colour schemes and two button styles, the layout that gives the
// picture whatever height the texts and the button leave, where the picture comes from, and the
// button reporting its link.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "keystone/NotificationViewController.h"
#include "platform/core/BundleAvailability.h"
#include "platform/core/Resources.h"
#include "platform/ui/Window.h"
#include "tests/keystone/KeystoneTestSupport.h"

namespace keystone {
namespace {

using Color = NotificationV2::PresentationColor;
using Style = NotificationV2::Link::Style;

// The link's id, "promo-link", differs from the notice's id, "promo", so the button test can tell
// which of the two the screen reports.
NotificationV2 notice(std::optional<Color> color, Style style) {
    NotificationV2 made;
    made.id = "promo";
    made.title = "Meet the new app";
    made.body = "Something you will like, from the same makers.";
    made.frameworkImageName = "message-lumioapp";
    made.link = {"promo-link", "Get it", style};
    made.color = color;
    return made;
}

// One row of the colour table. The scheme and the button style go into the notice; the four
// colours after them are what the screen must show. An unset scheme is a case of its own, beside
// light and dark.
struct SchemeCase {
    const char* name;
    std::optional<Color> color;
    Style style;
    ui::Color background;
    ui::Color text;
    ui::Color buttonFill;
    ui::Color buttonTitle;
};
class NoticeScheme : public testing::TestWithParam<SchemeCase> {};

const ui::Color kGrey40 = ui::Color::rgb255(40, 40, 40);

// The colours are read with no window and no layout pass, so they must not depend on either.
TEST_P(NoticeScheme, ColoursFollowTheSchemeAndTheButtonStyle) {
    const auto& c = GetParam();
    auto screen = NotificationViewController::make(notice(c.color, c.style));
    EXPECT_EQ(screen->backgroundColor(), c.background);
    // The headline carries its colour in its attributed text, while the body label uses a plain
    // text colour. at(0) throws if the headline has no runs, which fails the test instead of
    // reading past the end.
    EXPECT_EQ(screen->titleLabel()->attributedText().runs.at(0).attributes.color, c.text);
    EXPECT_EQ(screen->bodyLabel()->textColor(), c.text);
    EXPECT_EQ(screen->button()->backgroundColor(), c.buttonFill);
    EXPECT_EQ(screen->button()->btn()->titleColor(ui::control_state::kNormal), c.buttonTitle);
    EXPECT_TRUE(screen->isNavigationBarHidden());
}

// No scheme gives the same white ground and grey text as the light one. A primary button is filled
// with the text colour and titled in the background colour; a secondary one has a clear fill and
// the text colour at 0.4 alpha as its title.
INSTANTIATE_TEST_SUITE_P(
    Table, NoticeScheme,
    testing::Values(SchemeCase{"default_primary", std::nullopt, Style::primary, ui::Color::white(),
                               kGrey40, kGrey40, ui::Color::white()},
                    SchemeCase{"light_secondary", Color::light, Style::secondary,
                               ui::Color::white(), kGrey40, ui::Color::clear(),
                               kGrey40.withAlpha(0.4f)},
                    SchemeCase{"dark_primary", Color::dark, Style::primary, ui::Color::black(),
                               ui::Color::white(), ui::Color::white(), ui::Color::black()},
                    SchemeCase{"dark_secondary", Color::dark, Style::secondary, ui::Color::black(),
                               ui::Color::white(), ui::Color::clear(),
                               ui::Color::white().withAlpha(0.4f)}),
    [](const auto& info) { return std::string(info.param.name); });

// Shows notices in a real window. The fixture gets the app's resources as its bundle root, because
// with the default root there would be no picture files to load.
class NoticeScreen : public testing::Test, protected test::ServiceFixture {
protected:
    NoticeScreen() : ServiceFixture(core::resourcesDirectory()) {}
    // Takes the screen down and runs what is due while the services still exist: the fixture base,
    // with its run loop and stores, is destroyed only after this body and the window.
    ~NoticeScreen() override {
        window->setRootViewController(nullptr);
        runLoop.loop().runDue();
    }
    // Puts the screen into the window and prepares a frame, so that frames and touch points can be
    // read as soon as this returns. A second call replaces the earlier screen.
    std::shared_ptr<NotificationViewController> show(NotificationV2 shown) {
        auto screen = NotificationViewController::make(std::move(shown));
        window->setRootViewController(screen);
        window->prepareFrame();
        return screen;
    }
    // Gives a view's bounds in window coordinates, so views with different parents can be compared
    // with each other and with the window's size.
    ui::Rect frameOf(const ui::View& view) const { return view.convert(view.bounds(), nullptr); }

    std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>(ui::Size{390, 422}, 2);
};

// Texts are measured from the top and the button from the bottom; the picture fills the gap. In a
// window 422 high the button starts at 422 - 50 - 54 = 318, so the picture must end at 302, and
// its top follows from wherever the body text ends.
TEST_F(NoticeScreen, PictureTakesWhatTheTextsAndTheButtonLeave) {
    auto screen = show(notice(std::nullopt, Style::primary));
    ui::Rect title = frameOf(*screen->titleLabel()), body = frameOf(*screen->bodyLabel()),
             button = frameOf(*screen->button()), picture = frameOf(*screen->pictureView());
    EXPECT_EQ(title.minY(), 32);
    EXPECT_EQ(title.minX(), 16);
    EXPECT_EQ(title.maxX(), 390 - 16);
    EXPECT_EQ(body.minY(), title.maxY() + 4);
    EXPECT_EQ(body.minX(), 32);
    EXPECT_EQ(button, ui::Rect(32, 422 - 50 - 54, 390 - 64, 54));
    EXPECT_EQ(picture.minX(), 0);
    EXPECT_EQ(picture.width(), 390);
    EXPECT_EQ(picture.minY(), body.maxY() + 16);
    EXPECT_EQ(picture.maxY(), button.minY() - 16);
    // The edges checked above would also agree with a squashed picture, so its height gets a lower
    // limit too.
    EXPECT_GT(picture.height(), 40);
    // The headline's lines are 0.85 of the font's usual height.
    const auto& paragraph = screen->titleLabel()->attributedText().paragraph;
    EXPECT_NEAR(paragraph.maximumLineHeight,
                screen->titleLabel()->attributedText().runs[0].attributes.font.lineHeight() * 0.85,
                1e-9);
    EXPECT_EQ(screen->button()->cornerRadius(), 28);
}

TEST_F(NoticeScreen, PictureComesFromTheNoticeOrItsContentView) {
    auto named = NotificationViewController::make(notice(std::nullopt, Style::primary));
    auto* image = dynamic_cast<ui::ImageView*>(named->pictureView().get());
    ASSERT_NE(image, nullptr);
    EXPECT_NE(image->image(), nullptr);

    // An unknown name still yields an image view, only without an image; the reference cast throws
    // if the view is of another kind.
    auto missing = notice(std::nullopt, Style::primary);
    missing.frameworkImageName = "no-such-picture";
    auto empty = NotificationViewController::make(missing);
    EXPECT_EQ(dynamic_cast<ui::ImageView&>(*empty->pictureView()).image(), nullptr);

    // A content view replaces the picture altogether: the screen hands back the very same object,
    // although the notice still names a framework picture.
    auto custom = notice(std::nullopt, Style::primary);
    custom.content = std::make_shared<ui::View>();
    EXPECT_EQ(NotificationViewController::make(custom)->pictureView(), custom.content);
}

// In the browser the notices' pictures come after the start: a notice shown before they are in
// puts its picture on once they arrive, from the app's bundle or the framework's.
TEST_F(NoticeScreen, PictureComesOnceItsFilesArrive) {
    struct Case {
        const char* name;
        const char* folder;
        bool isFramework;
    };
    for (const Case& c : {Case{"message-lumioapp", "Keystone_Keystone.bundle/pictures/", true},
                          Case{"message-bricks", "pictures/", false}}) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> later;
        // Lists the candidate files for each of the three scales as late, so no variant can be
        // found early, whichever scale the screen asks for.
        for (double scale : {1.0, 2.0, 3.0}) {
            for (const std::string& file : ui::Image::candidateFiles(c.name, scale))
                later.push_back(c.folder + file);
        }
        // Must be in place before the screen is made, since the first look for the picture has to
        // find its files still outstanding. It ends with each pass, so the next case starts with
        // its own list.
        core::ScopedBundleAvailability availability(
            std::make_shared<core::BundleAvailability>(later));
        auto shown = notice(std::nullopt, Style::primary);
        if (c.isFramework) {
            shown.frameworkImageName = std::string(c.name);
        } else {
            // The helper fills in a framework picture, which has to be cleared for the app's own
            // picture to be the one in question.
            shown.frameworkImageName = std::nullopt;
            shown.imageName = std::string(c.name);
        }
        auto screen = show(shown);
        auto& picture = dynamic_cast<ui::ImageView&>(*screen->pictureView());
        EXPECT_EQ(picture.image(), nullptr);
        // The arrival is only announced here; the screen reacts through the run loop, so the
        // picture is checked after the due work has run.
        core::BundleAvailability::shared()->laterPackageArrived();
        runLoop.loop().runDue();
        ASSERT_NE(picture.image(), nullptr);
        EXPECT_EQ(picture.image()->name(), c.name);
    }
}

TEST_F(NoticeScreen, ButtonReportsTheLinkWhileTheScreenLives) {
    auto screen = show(notice(Color::dark, Style::primary));
    std::vector<std::string> links;
    screen->onLinkTapped = [&](const std::string& id) { links.push_back(id); };
    // The touch is aimed at the button's laid-out centre and goes through the window, so hit
    // testing is covered too. The list must hold exactly one entry: a tap reported twice would
    // fail.
    ui::Point center = frameOf(*screen->button()).center();
    window->sendTouch(1, ui::TouchPhase::began, center);
    runLoop.loop().advance(0.05);
    window->sendTouch(1, ui::TouchPhase::ended, center);
    EXPECT_EQ(links, std::vector<std::string>{"promo-link"});
}

}  // namespace
}  // namespace keystone
