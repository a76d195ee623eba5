#pragma once

// The toolkit demo: a spinning lit cube in a scene view over the top half of the screen, a
// label that counts taps (and pops when it changes) and three buttons: Tap, Reset, and Spin to
// stop or restart the cube. Return or Space taps and Escape resets from the keyboard; Control
// (or Command) with C copies the label's text to the pasteboard and with V shows the text
// pasted. Its state dump is {"label": text, "taps": n}, for scripted tests.

#include <memory>
#include <string>
#include <vector>

#include "platform/host/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/SceneView.h"
#include "platform/ui/ViewController.h"
#include "tools/calc-demo/DemoScene.h"

namespace demo {

class DemoViewController : public ui::ViewController {
public:
    static constexpr const char* kInitialText = "Tap the button";

    int taps() const { return taps_; }
    std::string labelText() const { return label_ ? label_->text() : std::string(); }
    bool isSpinning() const { return spinning_; }

    void tap();
    void reset();
    void toggleSpin();

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    bool pressesBegan(const std::vector<ui::Press>& presses) override;

private:
    std::shared_ptr<ui::Button> makeButton(const std::string& title,
                                           void (DemoViewController::*action)());
    void showText(const std::string& text);

    DemoScene scene_;
    std::shared_ptr<ui::SceneView> sceneView_;
    std::shared_ptr<ui::Label> label_;
    std::shared_ptr<ui::Button> tapButton_;
    std::shared_ptr<ui::Button> resetButton_;
    std::shared_ptr<ui::Button> spinButton_;
    int taps_ = 0;
    bool spinning_ = true;
};

class DemoApplication : public host::Application {
public:
    void didFinishLaunching(ui::Window& window) override;
    void willResignActive() override;
    void didEnterBackground() override;
    void willEnterForeground() override;
    void didBecomeActive() override;
    void willTerminate() override;
    nlohmann::json stateDump() const override;

    const std::shared_ptr<DemoViewController>& controller() const { return controller_; }

private:
    std::shared_ptr<DemoViewController> controller_;
};

}  // namespace demo
