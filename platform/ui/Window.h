#pragma once

// The root of a view tree: the screen's size in points, its scale (pixels per point) and
// safe-area insets. It holds the root view controller and the modal screens presented over it,
// turns the host's touches and key presses into events (hit testing, gesture recognizers, the
// responder chain), keeps the first responder and publishes the status bar preferences of the
// controller on top. Hosts call prepareFrame() each frame after ticking the run loop, then
// draw buildDisplayList(window).

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/KeyPress.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/View.h"

namespace ui {

class Image;
class TouchDispatcher;
class ViewController;

class Window : public View {
public:
    static constexpr Size kDefaultSize{390, 844};

    explicit Window(Size size = kDefaultSize, double scale = 3);
    ~Window() override;

    Size size() const { return bounds().size; }
    void setSize(Size size);
    // Pixels per point.
    double scale() const { return scale_; }
    void setScale(double scale);
    void setSafeAreaInsets(const EdgeInsets& insets) { setAdditionalSafeAreaInsets(insets); }

    std::shared_ptr<ViewController> rootViewController() const { return rootViewController_; }
    void setRootViewController(std::shared_ptr<ViewController> controller);
    // The controller on top: the last one presented over the root, if any.
    ViewController* topViewController() const;

    // --- Events from the host -----------------------------------------------------------------
    // A touch in window points; the timestamp is the run loop's time.
    void sendTouch(std::uint64_t id, TouchPhase phase, Point location);
    void cancelAllTouches();
    // A wheel or trackpad step at `location` (window points), delta in points (positive y
    // moves the content up). It goes to the deepest scroll view under the location that can
    // still scroll that way, else to the nearest enclosing one that can; false when none can.
    bool sendScroll(Point location, Point delta);
    // Hands presses to the first responder (or the top controller) and along the responder
    // chain; true when some responder handled them. Escape that nobody handled closes the
    // screen presented on top, as a sheet's close item would.
    bool sendPresses(const std::vector<Press>& presses);
    TouchDispatcher& touchDispatcher() { return *dispatcher_; }

    // --- First responder ----------------------------------------------------------------------
    Responder* firstResponder() const;
    bool setFirstResponder(Responder* responder);

    // --- Frame --------------------------------------------------------------------------------
    // Lays out what needs it and publishes status bar changes.
    void prepareFrame();

    // --- Status bar ---------------------------------------------------------------------------
    StatusBarAppearance statusBarAppearance() const { return statusBar_; }
    // Re-reads the preferences of the controller on top; fires onStatusBarAppearanceChanged
    // when they changed.
    void updateStatusBarAppearance();
    std::function<void(const StatusBarAppearance&)> onStatusBarAppearanceChanged;

    // --- Icon ----------------------------------------------------------------------------------
    // The picture that stands for the window outside it (task bar, switcher); hosts that can show
    // one listen through onIconChanged.
    const std::shared_ptr<const Image>& icon() const { return icon_; }
    void setIcon(std::shared_ptr<const Image> icon);
    std::function<void(const Image& icon)> onIconChanged;

    // --- Overlays -----------------------------------------------------------------------------
    // A view that goes away when a touch starts outside it (the edit menu).
    void setTransientOverlay(std::shared_ptr<View> overlay, std::function<void()> onDismiss);
    void dismissTransientOverlay();
    View* transientOverlay() const { return overlay_.get(); }

    void layoutSubviews() override;

protected:
    Window* responderWindow() const override { return const_cast<Window*>(this); }

private:
    bool dismissTopSheetOnEscape(const Press& press);

    double scale_;
    std::shared_ptr<ViewController> rootViewController_;
    std::unique_ptr<TouchDispatcher> dispatcher_;
    std::weak_ptr<Responder> firstResponder_;
    StatusBarAppearance statusBar_;
    std::shared_ptr<View> overlay_;
    std::shared_ptr<const Image> icon_;
    std::function<void()> onOverlayDismiss_;
};

}  // namespace ui
