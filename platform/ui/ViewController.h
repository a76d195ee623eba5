#pragma once

// A controller of one screen or part of one: it owns its root view (made lazily by loadView),
// gets lifecycle calls (did load, will/did appear and disappear, layout), contains child
// controllers, presents other controllers modally (full screen or as a sheet, sliding up or
// cross-dissolving with the view animations) and answers status bar preferences. Navigation
// items are kept here for the navigation container to show.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Geometry.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Responder.h"
#include "platform/ui/StatusBar.h"

namespace ui {

class NavigationController;
class PanGestureRecognizer;
class View;
class Window;

enum class ModalPresentationStyle {
    // A sheet on a phone-sized screen, as the platform's automatic style.
    automatic,
    fullScreen,
    // Full screen, leaving the presenter's views visible below.
    overFullScreen,
    formSheet,
    pageSheet,
};

enum class ModalTransitionStyle { coverVertical, crossDissolve };

// The height a sheet rests at on a phone-sized window: the whole screen below the status area,
// or about half of it with the screen below still in view.
enum class SheetDetent { large, medium };

class ViewController : public Responder {
public:
    // Marks the views that hold a presented controller in the window.
    static constexpr int kPresentationContainerTag = -0x5052;
    // Seconds of the built-in present and dismiss transitions.
    static constexpr double kTransitionDuration = 0.35;

    ViewController();
    ~ViewController() override;

    // --- View --------------------------------------------------------------------------------
    // Loads the view on first use.
    std::shared_ptr<View> view();
    View* viewIfLoaded() const { return view_.get(); }
    bool isViewLoaded() const { return view_ != nullptr; }
    void setView(std::shared_ptr<View> view);

    // Makes the view; the default is a plain view. Call setView() from an override.
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool /*animated*/) {}
    virtual void viewDidAppear(bool /*animated*/) {}
    virtual void viewWillDisappear(bool /*animated*/) {}
    virtual void viewDidDisappear(bool /*animated*/) {}
    virtual void viewWillLayoutSubviews() {}
    virtual void viewDidLayoutSubviews() {}

    // Appearance calls for containers; they forward to children whose views are inside.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();
    bool isVisible() const { return appearance_ == Appearance::appeared; }

    // --- Children -----------------------------------------------------------------------------
    const std::vector<std::shared_ptr<ViewController>>& children() const { return children_; }
    void addChild(std::shared_ptr<ViewController> child);
    void removeFromParent();
    ViewController* parent() const { return parent_; }
    virtual void willMoveToParent(ViewController* /*parent*/) {}
    virtual void didMoveToParent(ViewController* /*parent*/) {}

    // --- Modal presentation -------------------------------------------------------------------
    ModalPresentationStyle modalPresentationStyle = ModalPresentationStyle::automatic;
    ModalTransitionStyle modalTransitionStyle = ModalTransitionStyle::coverVertical;
    // When true, a sheet cannot be dragged away; only dismiss() closes it.
    bool isModalInPresentation = false;
    // How a sheet sits on a phone-sized window (wide windows show a phone-sized card).
    SheetDetent sheetDetent = SheetDetent::large;
    // A small bar at the sheet's top edge that says it can be dragged.
    bool prefersGrabberVisible = false;

    // Presents over the screen from this controller's outermost parent. Refused (logged, no
    // completion, answers false) while that parent already presents something or is off screen.
    bool present(std::shared_ptr<ViewController> controller, bool animated,
                 std::function<void()> completion = {});
    // Dismisses what this controller (or its outermost parent) presents, or, when it presents
    // nothing, this controller itself. The completion runs after the transition, also when
    // there was nothing to dismiss.
    void dismiss(bool animated, std::function<void()> completion = {});
    ViewController* presentedViewController() const { return presented_.get(); }
    ViewController* presentingViewController() const { return presenting_.lock().get(); }
    bool isBeingPresented() const { return isBeingPresented_; }
    bool isBeingDismissed() const { return isBeingDismissed_; }
    // Full-screen presentations decide the status bar; sheets leave it to what is below.
    bool capturesStatusBarAppearance() const;

    // --- Status bar ---------------------------------------------------------------------------
    virtual StatusBarStyle preferredStatusBarStyle() const { return StatusBarStyle::defaultStyle; }
    virtual bool prefersStatusBarHidden() const { return false; }
    virtual bool prefersHomeIndicatorAutoHidden() const { return false; }
    virtual ViewController* childForStatusBarStyle() const { return nullptr; }
    virtual ViewController* childForStatusBarHidden() const { return nullptr; }
    virtual ViewController* childForHomeIndicatorAutoHidden() const { return nullptr; }
    // Asks the window to read the preferences again.
    void setNeedsStatusBarAppearanceUpdate();

    // --- Keys and navigation ------------------------------------------------------------------
    // The child that gets hardware keys when nothing is first responder.
    virtual ViewController* childForKeyInput() const { return nullptr; }
    NavigationItem& navigationItem() { return navigationItem_; }
    // The grabber shown on this controller's sheet while it is presented, if any.
    View* grabberView() const { return grabber_.get(); }
    NavigationController* navigationController() const;

    Responder* nextResponder() const override;
    Window* window() const;

    // How the state dump and scripts name this screen: its class, or for a plain controller
    // the class of the view it shows.
    virtual std::string screenName() const;

protected:
    Window* responderWindow() const override { return window(); }

private:
    friend class View;
    enum class Appearance { disappeared, appearing, appeared, disappearing };

    void viewMovedToWindow(Window* window);
    bool presentFromHere(std::shared_ptr<ViewController> controller, bool animated,
                         std::function<void()> completion);
    void dismissPresented(bool animated, std::function<void()> completion);
    void finishPresentation(std::function<void()> completion, bool coversPresenter);
    void finishDismissal(std::function<void()> completion, bool coversPresenter);
    void installSheetDrag();
    // Shows this controller's view again if a sheet over it hid it.
    void showBelowSheet();
    ViewController* outermost();
    bool coversPresenter() const;

    std::shared_ptr<View> view_;
    std::vector<std::shared_ptr<ViewController>> children_;
    ViewController* parent_ = nullptr;
    Appearance appearance_ = Appearance::disappeared;
    bool appearanceAnimated_ = false;

    std::shared_ptr<ViewController> presented_;
    std::weak_ptr<ViewController> presenting_;
    // The views that hold this controller's view while it is presented.
    std::shared_ptr<View> presentationContainer_;
    std::shared_ptr<View> presentationWrapper_;
    std::shared_ptr<View> dimmingView_;
    std::shared_ptr<View> grabber_;
    bool isBeingPresented_ = false;
    bool isBeingDismissed_ = false;
    // This view was hidden under a phone-sized sheet presented from here.
    bool hiddenUnderSheet_ = false;

    NavigationItem navigationItem_;
};

// The controller that owns view or its nearest ancestor, along the responder chain; null for a
// view outside any controller's.
ViewController* enclosingViewController(const View& view);

}  // namespace ui
