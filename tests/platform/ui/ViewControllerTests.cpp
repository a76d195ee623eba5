/*
 * Puts view controllers into a window on virtual time and checks what can be seen from outside:
 * the order of lifecycle events, frames in window coordinates, the status bar, and where touches
 * and key presses end up. The controllers of a test usually append to one shared list, so events
 * of the presenter and of the presented controller can be compared as a single sequence. The
 * fixture brings its root controller on screen and empties the list before each test begins. A
 * test then presents, drags, pushes or dismisses, moves the loop past the transition and compares
 * the result.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"

namespace ui {
namespace {

using test::WindowTest;

// Logs its lifecycle as "name:event".
class Logged : public ViewController {
public:
    // The list is borrowed, not owned: it must outlive the controller, including the disappearance
    // events that arrive while the controller is being taken off the screen.
    Logged(std::string name, std::vector<std::string>* log) : name_(std::move(name)), log_(log) {}
    void viewDidLoad() override { add("load"); }
    void viewWillAppear(bool) override { add("willAppear"); }
    void viewDidAppear(bool) override { add("didAppear"); }
    void viewWillDisappear(bool) override { add("willDisappear"); }
    void viewDidDisappear(bool) override { add("didDisappear"); }
    StatusBarStyle preferredStatusBarStyle() const override { return style; }
    bool prefersStatusBarHidden() const override { return hidden; }
    // Returning false hands the presses on to the next responder, while true ends their way here.
    // A controller that handles keys reads the first press without checking, so the tests send at
    // least one.
    bool pressesBegan(const std::vector<Press>& presses) override {
        if (!handlesKeys) return false;
        add("key:" + presses[0].key.characters);
        return true;
    }

    // Tests set these fields directly and the overrides above just return them. Changing one on a
    // visible controller notifies nobody; the tests follow it with
    // setNeedsStatusBarAppearanceUpdate.
    StatusBarStyle style = StatusBarStyle::defaultStyle;
    bool hidden = false;
    bool handlesKeys = false;

private:
    void add(const std::string& event) { log_->push_back(name_ + ":" + event); }
    std::string name_;
    std::vector<std::string>* log_;
};

class Controllers : public WindowTest {
protected:
    // Must stay declared before root, whose initialiser takes its address and whose destruction
    // has to come first.
    std::vector<std::string> log;
    std::shared_ptr<Logged> root = std::make_shared<Logged>("root", &log);

    // The first inset, 47, is the top one and comes back in the expected numbers below, as in a
    // bar 47 + 44 high. Showing root logs its own load and appearance, so the list is cleared last
    // and each test's expected events start with its own first action.
    void SetUp() override {
        window->setSafeAreaInsets({47, 0, 34, 0});
        window->setRootViewController(root);
        window->prepareFrame();
        log.clear();
    }
    // The window belongs to the base class and is destroyed after the log, so root has to leave it
    // here while the log still exists. The status bar callback goes first because it may refer to
    // a local variable of a test body that has already returned. Running the loop at the end lets
    // completions that are already due happen now.
    void TearDown() override {
        // Controllers still on screen must not log into a finished test.
        window->onStatusBarAppearanceChanged = nullptr;
        root->dismiss(false);
        window->setRootViewController(nullptr);
        loop().runDue();
    }
    std::shared_ptr<Logged> make(const std::string& name) {
        return std::make_shared<Logged>(name, &log);
    }
};

TEST_F(Controllers, RootViewLoadsLazilyAndFillsTheWindow) {
    // A separate list and a second window keep the fixture's root, which is already loaded, out of
    // the comparison.
    std::vector<std::string> events;
    auto controller = std::make_shared<Logged>("c", &events);
    // Creating the controller must not build its view; that happens when the window takes it,
    // which is why load comes first in the events below.
    EXPECT_FALSE(controller->isViewLoaded());
    auto w = std::make_shared<Window>(Size{320, 480}, 2);
    w->setRootViewController(controller);
    EXPECT_EQ(events, (std::vector<std::string>{"c:load", "c:willAppear", "c:didAppear"}));
    EXPECT_EQ(controller->view()->frame(), Rect(0, 0, 320, 480));
    // The view takes the new size during layout, so a frame is prepared before it is read again.
    w->setSize({480, 320});
    w->prepareFrame();
    EXPECT_EQ(controller->view()->frame(), Rect(0, 0, 480, 320));
    // This link from the view to its controller is what carries key presses from a focused view up
    // to the controller.
    EXPECT_EQ(controller->view()->nextResponder(), controller.get());
}

TEST_F(Controllers, FullScreenPresentationSlidesUpAndCompletesAfterTheTransition) {
    auto sheet = make("intro");
    sheet->modalPresentationStyle = ModalPresentationStyle::fullScreen;
    sheet->isModalInPresentation = true;
    bool presented = false;
    root->present(sheet, true, [&] { presented = true; });
    EXPECT_EQ(root->presentedViewController(), sheet.get());
    EXPECT_EQ(sheet->presentingViewController(), root.get());
    EXPECT_TRUE(sheet->isBeingPresented());
    // Only the "will" events are there at the start of an animated presentation. Root gets one
    // because a full-screen controller covers it completely.
    EXPECT_EQ(log,
              (std::vector<std::string>{"intro:load", "root:willDisappear", "intro:willAppear"}));
    // Halfway the new screen is still partly below the bottom edge.
    loop().advance(ViewController::kTransitionDuration / 2);
    // The slide moves the view's wrapper and not the view itself. presentation() gives the values
    // as they are at this moment of the animation.
    View* wrapper = sheet->view()->superview();
    EXPECT_GT(wrapper->presentation().transform.ty, 0);
    EXPECT_FALSE(presented);
    // The extra hundredth of a second carries the clock clearly past the end, so that rounding in
    // the two halves cannot leave the completion waiting.
    loop().advance(ViewController::kTransitionDuration / 2 + 0.01);
    EXPECT_TRUE(presented);
    EXPECT_FALSE(sheet->isBeingPresented());
    EXPECT_EQ(wrapper->presentation().transform.ty, 0);
    // Converting to nullptr gives window coordinates, so this compares the place on screen
    // whatever views lie in between.
    EXPECT_EQ(sheet->view()->convert(sheet->view()->bounds(), nullptr), window->bounds());
    EXPECT_EQ(window->topViewController(), sheet.get());

    log.clear();
    bool dismissed = false;
    sheet->dismiss(true, [&] { dismissed = true; });          // asks its presenter
    EXPECT_EQ(root->presentedViewController(), sheet.get());  // until the end of the slide
    loop().advance(ViewController::kTransitionDuration + 0.01);
    EXPECT_TRUE(dismissed);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(sheet->view()->window(), nullptr);
    // The two controllers alternate: both "will" events come before both "did" events, and the
    // leaving one goes first in each pair.
    EXPECT_EQ(log, (std::vector<std::string>{"intro:willDisappear", "root:willAppear",
                                             "intro:didDisappear", "root:didAppear"}));
}

TEST_F(Controllers, SheetsLeaveTheScreenBelowVisibleAndCanBeDraggedAway) {
    auto sheet = make("settings");
    sheet->modalPresentationStyle = ModalPresentationStyle::formSheet;
    root->present(sheet, false);
    // Root logs nothing here, unlike under a full-screen controller: it counts as still visible
    // below a sheet.
    EXPECT_EQ(log, (std::vector<std::string>{"settings:load", "settings:willAppear",
                                             "settings:didAppear"}));
    window->prepareFrame();
    Rect frame = sheet->view()->convert(sheet->view()->bounds(), nullptr);
    // The sheet starts 57 points down, which is 10 below the top inset of 47, and reaches the
    // bottom edge: 844 - 57 = 787 points high.
    EXPECT_EQ(frame, Rect(0, 57, 390, 844 - 57));

    // A drag far enough down closes it.
    down({200, 300});
    // Eight steps of 50 points, one every 0.05 seconds, move the finger 400 points in all, a
    // little more than half the sheet's height of 787.
    drag({200, 300}, {200, 700}, 8, 0.4);
    up({200, 700});
    // Leaves time for the slide that follows the release; the sheet stays the presented controller
    // until it has ended.
    loop().advance(1);
    EXPECT_EQ(root->presentedViewController(), nullptr);

    // A modal sheet springs back instead.
    auto modal = make("modal");
    modal->modalPresentationStyle = ModalPresentationStyle::formSheet;
    modal->isModalInPresentation = true;
    root->present(modal, false);
    window->prepareFrame();
    down({200, 300});
    // The same gesture as above, so the different outcome comes from isModalInPresentation alone.
    drag({200, 300}, {200, 700}, 8, 0.4);
    up({200, 700});
    loop().advance(1);
    EXPECT_EQ(root->presentedViewController(), modal.get());
    // Being still presented is not enough: the wrapper must also be back at its resting place and
    // not stuck where the finger left it.
    EXPECT_EQ(modal->view()->superview()->presentation().transform.ty, 0);
}

// Under a phone-sized sheet only a thin dimmed strip of the screen below would show: it is not
// drawn while the sheet stays, and comes back as soon as the sheet starts to leave.
TEST_F(Controllers, PhoneSizedSheetHidesTheScreenBelowUntilItLeaves) {
    auto sheet = make("settings");
    sheet->modalPresentationStyle = ModalPresentationStyle::formSheet;
    root->present(sheet, true);
    // Hiding root as soon as the sheet is presented would leave nothing drawn above it during the
    // slide, so it has to wait for the end.
    EXPECT_FALSE(root->view()->isHidden());  // still sliding up
    loop().advance(1);
    EXPECT_TRUE(root->view()->isHidden());
    root->dismiss(true);
    // Checked before any time passes: dismiss itself must show root again, or the first frames of
    // the slide would uncover nothing.
    EXPECT_FALSE(root->view()->isHidden());
    loop().advance(1);
    EXPECT_EQ(root->presentedViewController(), nullptr);

    // Dragging the sheet shows it again at once.
    root->present(sheet, false);
    window->prepareFrame();
    EXPECT_TRUE(root->view()->isHidden());
    down({200, 300});
    // Only 40 points in steps of 10, and the finger is still down at the check, so it is the
    // movement and not the release that brings root back.
    drag({200, 300}, {200, 340}, 4, 0.2);
    EXPECT_FALSE(root->view()->isHidden());
    up({200, 340});
    loop().advance(1);
    // Dismissing without animation clears the way for the next presentation, whatever state the
    // short drag ended in.
    root->dismiss(false);

    // On a wide window the sheet is a card with the screen around it.
    window->setSize({820, 1180});
    window->prepareFrame();
    auto card = make("card");
    card->modalPresentationStyle = ModalPresentationStyle::formSheet;
    root->present(card, false);
    loop().advance(1);
    EXPECT_FALSE(root->view()->isHidden());
    Rect frame = card->view()->convert(card->view()->bounds(), nullptr);
    // The card keeps the phone size of 390 x 844 and sits in the middle of the window: 820 / 2 =
    // 410 and 1180 / 2 = 590.
    EXPECT_EQ(frame.size, (Size{390, 844}));
    EXPECT_EQ(frame.center(), (Point{410, 590}));
}

// A medium sheet covers the lower half with a grabber on top and leaves the screen above it
// drawn; on a wide window it is the same phone-sized card as any sheet.
TEST_F(Controllers, MediumSheetKeepsTheScreenAboveAndShowsAGrabber) {
    auto notice = make("notice");
    notice->modalPresentationStyle = ModalPresentationStyle::formSheet;
    notice->sheetDetent = SheetDetent::medium;
    notice->prefersGrabberVisible = true;
    EXPECT_TRUE(root->present(notice, true));
    loop().advance(1);
    window->prepareFrame();
    EXPECT_FALSE(root->view()->isHidden());
    Rect frame = notice->view()->convert(notice->view()->bounds(), nullptr);
    // Half of the window's 844 points is 422, which is both the top edge and the height of the
    // sheet.
    EXPECT_EQ(frame, Rect(0, 422, 390, 422));
    ASSERT_NE(notice->grabberView(), nullptr);
    Rect grabber = notice->grabberView()->convert(notice->grabberView()->bounds(), nullptr);
    // The grabber is centred, (390 - 36) / 2 = 177, and lies 5 points below the sheet's top edge,
    // 422 + 5 = 427.
    EXPECT_EQ(grabber, Rect(177, 427, 36, 5));
    root->dismiss(true);
    loop().advance(1);
    // The grabber lives only as long as one presentation, so a pointer to it must not be kept past
    // the dismissal.
    EXPECT_EQ(notice->grabberView(), nullptr);

    window->setSize({820, 1180});
    window->prepareFrame();
    // The same controller is presented a second time with its medium detent still set; the wide
    // window overrides that choice and shows the full card.
    root->present(notice, false);
    window->prepareFrame();
    frame = notice->view()->convert(notice->view()->bounds(), nullptr);
    EXPECT_EQ(frame.size, (Size{390, 844}));
}

// Goes through the answers of present: true when it worked, false when root already presents
// something, when the presenter is not on screen and when there is nothing to present.
TEST_F(Controllers, PresentAnswersWhetherItPresented) {
    EXPECT_TRUE(root->present(make("first"), false));
    // Starts after the successful presentation, and the message is counted by its full text, so
    // the refusal for being busy cannot be taken for the one about being off screen.
    core::LogCapture logs;
    EXPECT_FALSE(root->present(make("second"), false));
    root->dismiss(false);
    auto offScreen = make("offScreen");
    EXPECT_FALSE(offScreen->present(make("third"), false));
    EXPECT_EQ(logs.count("ViewController: cannot present from a controller off screen"), 1u);
    EXPECT_FALSE(root->present(nullptr, false));
}

TEST_F(Controllers, CrossDissolveAndPresentingTwiceIsRefused) {
    auto first = make("first");
    first->modalTransitionStyle = ModalTransitionStyle::crossDissolve;
    first->modalPresentationStyle = ModalPresentationStyle::fullScreen;
    std::vector<std::string> order;
    root->present(first, true, [&] { order.push_back("first presented"); });
    loop().advance(ViewController::kTransitionDuration / 2);
    // A dissolve fades the container, two levels above the controller's view, where a slide moves
    // the wrapper one level above it.
    View* container = first->view()->superview()->superview();
    // The wide tolerance accepts an eased curve as well as a linear one; at the half-way point the
    // alpha only has to be between 0.3 and 0.7.
    EXPECT_NEAR(container->presentation().alpha, 0.5, 0.2);

    core::LogCapture logs;
    // Refused while the first transition is still running. The completion of a refused
    // presentation is not called, which the order list shows below.
    root->present(make("second"), true, [&] { order.push_back("second presented"); });
    EXPECT_EQ(logs.count("ViewController: cannot present while already presenting another "
                         "controller"),
              1u);
    loop().advance(1);
    EXPECT_EQ(order, (std::vector<std::string>{"first presented"}));

    // Dismissing what is presented first, then presenting in its completion, works.
    root->dismiss(true, [&] {
        order.push_back("first dismissed");
        // Works only because the first controller has already been released as the presented one
        // when its completion runs; otherwise this call would be refused like "second" above.
        root->present(make("third"), true, [&] { order.push_back("third presented"); });
    });
    // Long enough for both transitions, the dismissal and the presentation started from its
    // completion.
    loop().advance(2);
    EXPECT_EQ(order,
              (std::vector<std::string>{"first presented", "first dismissed", "third presented"}));
    // Dismissing when nothing is presented still completes.
    root->dismiss(false);
    // Clears away "third" first, so that the next dismissal really finds nothing presented.
    loop().runDue();
    bool done = false;
    root->dismiss(false, [&] { done = true; });
    // The completion is looked for after a turn of the loop, so the test accepts one that is
    // called later as well as one called within dismiss.
    loop().runDue();
    EXPECT_TRUE(done);
}

TEST_F(Controllers, StatusBarFollowsTheTopFullScreenController) {
    std::vector<StatusBarAppearance> changes;
    window->onStatusBarAppearanceChanged = [&](const StatusBarAppearance& a) {
        changes.push_back(a);
    };
    root->style = StatusBarStyle::lightContent;
    root->hidden = true;
    root->setNeedsStatusBarAppearanceUpdate();
    // Stops the test if there was no callback, since the next lines read the first element.
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].style, StatusBarStyle::lightContent);
    EXPECT_TRUE(changes[0].hidden);
    root->setNeedsStatusBarAppearanceUpdate();  // unchanged: no callback
    EXPECT_EQ(changes.size(), 1u);

    auto sheet = make("sheet");
    sheet->style = StatusBarStyle::darkContent;
    sheet->modalPresentationStyle = ModalPresentationStyle::formSheet;
    root->present(sheet, false);
    // The sheet asks for dark content, but root stays visible around it and keeps deciding.
    EXPECT_EQ(window->statusBarAppearance().style, StatusBarStyle::lightContent);
    root->dismiss(false);

    auto cover = make("cover");
    cover->style = StatusBarStyle::darkContent;
    cover->modalPresentationStyle = ModalPresentationStyle::fullScreen;
    root->present(cover, false);
    EXPECT_EQ(window->statusBarAppearance().style, StatusBarStyle::darkContent);
    // The whole appearance comes from the covering controller: root's wish for a hidden bar no
    // longer counts, although cover never mentions it.
    EXPECT_FALSE(window->statusBarAppearance().hidden);
}

TEST_F(Controllers, KeyPressesTravelTheResponderChain) {
    root->handlesKeys = true;
    Press press;
    press.key.usageCode = 34;
    press.key.modifierFlags = modifier::kShift;
    press.key.characters = "%";
    EXPECT_TRUE(press.key.hasModifier(modifier::kShift));
    EXPECT_FALSE(press.key.hasModifier(modifier::kOption));
    // With no first responder the presses still reach the root controller, and the answer tells
    // whether anybody handled them.
    EXPECT_TRUE(window->sendPresses({press}));
    EXPECT_EQ(log, (std::vector<std::string>{"root:key:%"}));

    // A first responder deeper in the tree gets them first and passes them on.
    struct Field : View {
        bool canBecomeFirstResponder() const override { return true; }
        int seen = 0;
        // Counts the presses and declines them, so they go on to the superview and from there to
        // the controller.
        bool pressesBegan(const std::vector<Press>&) override {
            ++seen;
            return false;
        }
    };
    auto field = std::make_shared<Field>();
    root->view()->addSubview(field);
    EXPECT_TRUE(field->becomeFirstResponder());
    EXPECT_TRUE(window->sendPresses({press}));
    EXPECT_EQ(field->seen, 1);
    // The second entry in the log is root's: the press was seen by the field and then handled
    // further up.
    EXPECT_EQ(log.size(), 2u);
    field->removeFromSuperview();
    // Taking the view out of the window must also end its role as first responder, or later
    // presses would go to a view that is no longer shown.
    EXPECT_EQ(window->firstResponder(), nullptr);

    root->handlesKeys = false;
    EXPECT_FALSE(window->sendPresses({press}));
}

TEST_F(Controllers, NavigationContainerShowsTheTopChildUnderItsBar) {
    auto main = make("main");
    auto nav = std::make_shared<NavigationController>(main);
    nav->navigationBar()->passesTouchesThrough = true;
    // Takes the fixture's root off the screen, which logs its disappearance. The test therefore
    // looks at the last log entry later on and not at the whole list.
    window->setRootViewController(nav);
    window->prepareFrame();
    EXPECT_EQ(main->parent(), nav.get());
    EXPECT_EQ(main->navigationController(), nav.get());
    EXPECT_TRUE(main->isVisible());
    // The child fills the window and lies under the bar. It learns of the bar through its top safe
    // area inset, 47 + 44 = 91, and not through a smaller frame.
    EXPECT_EQ(main->view()->frame(), window->bounds());
    EXPECT_EQ(nav->navigationBar()->frame(), Rect(0, 0, 390, 47 + 44));
    EXPECT_EQ(main->view()->safeAreaInsets().top, 47 + 44);

    // A custom right item and a title.
    auto menu = std::make_shared<Button>();
    menu->setIntrinsicContentSize({60, 60});
    int clicks = 0;
    menu->addAction(ControlEvent::touchUpInside, [&](Control&, const Touch*) { ++clicks; });
    main->navigationItem().setRightBarButtonItem(BarButtonItem::withCustomView(menu));
    main->navigationItem().setTitle("Calculator");
    window->prepareFrame();
    // The item ends 16 points from the right edge, 390 - 16 - 60 = 314. It is centred in the
    // 44-point row below the inset, 47 + 22 - 30 = 39, so with its 60 points it reaches 8 points
    // beyond the row on both sides.
    EXPECT_EQ(menu->frame(), Rect(390 - 16 - 60, 47 + 22 - 30, 60, 60));
    View* title = nav->navigationBar()->titleView();
    ASSERT_NE(title, nullptr);
    // 195 is the middle of the 390-point window: the title is not pushed aside by the item on the
    // right.
    EXPECT_NEAR(title->frame().midX(), 195, 1e-9);

    // Touches on the bar's empty parts fall through; the item keeps its own.
    EXPECT_EQ(window->hitTest({100, 60}), main->view().get());
    // The title lets touches through as well, though it is a view of its own.
    EXPECT_EQ(window->hitTest({title->frame().midX(), title->frame().midY()}), main->view().get());
    tap({menu->frame().midX(), menu->frame().midY()});
    EXPECT_EQ(clicks, 1);

    // Keys and the status bar go to the top child.
    main->handlesKeys = true;
    main->style = StatusBarStyle::lightContent;
    // Called on the child, yet the window's appearance changes: the container passes on the wishes
    // of its top child.
    main->setNeedsStatusBarAppearanceUpdate();
    EXPECT_EQ(window->statusBarAppearance().style, StatusBarStyle::lightContent);
    Press press;
    press.key.characters = "7";
    EXPECT_TRUE(window->sendPresses({press}));
    EXPECT_EQ(log.back(), "main:key:7");

    // Pushing shows the new top and hides the old one.
    auto page = make("page");
    nav->pushViewController(page, false);
    window->prepareFrame();
    EXPECT_FALSE(main->isVisible());
    EXPECT_TRUE(page->isVisible());
    // The covered page's view leaves the window altogether and is not merely drawn over.
    EXPECT_EQ(main->view()->window(), nullptr);
    // Popping returns the removed controller, and the page below becomes visible again without
    // being pushed anew.
    EXPECT_EQ(nav->popViewController(false), page);
    EXPECT_TRUE(main->isVisible());
}

TEST_F(Controllers, SystemCloseItemCallsItsAction) {
    auto page = make("page");
    auto nav = std::make_shared<NavigationController>(page);
    nav->modalPresentationStyle = ModalPresentationStyle::formSheet;
    int closes = 0;
    // The item is set before the bar is on screen; the bar makes a view for it by the time the
    // frame is prepared.
    page->navigationItem().setRightBarButtonItem(
        BarButtonItem::system(BarButtonItem::SystemItem::close, [&] { ++closes; }));
    root->present(nav, false);
    window->prepareFrame();
    // Exactly one view is expected, and the check stops the test before the list is indexed.
    ASSERT_EQ(nav->navigationBar()->itemViews().size(), 1u);
    View* close = nav->navigationBar()->itemViews()[0].get();
    // The item's centre is converted to window coordinates because taps are sent to the window,
    // while the item lies inside a sheet that does not start at the top.
    Point center = close->convert(close->bounds().center(), nullptr);
    tap(center);
    EXPECT_EQ(closes, 1);
}

}  // namespace
}  // namespace ui
