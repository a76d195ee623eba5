#pragma once

// The calculator as a program for the hosts: it puts the main controller at the root of a
// navigation container in the host's window, passes the host's lifecycle on, and describes the
// app's state for scripted checks (which state is current, the theme, what the readout, the 3D
// row and the stage show, the keypad's separator key, the stored app record, the tutorial, the
// sounds played). Optionally it reports how long start-up took.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "app/shell/ViewController.h"
#include "platform/host/Application.h"

namespace ui {
class NavigationController;
}

namespace calc {

class CalcApplication : public host::Application {
public:
    struct Options {
        // Print "startup: first_frame_ms=X keypad_ready_ms=Y" once the keypad takes input.
        bool startupReport = false;
        // Milliseconds since the process started, for the report.
        std::function<double()> elapsedMilliseconds;
        // Where the report goes (standard error when unset).
        std::function<void(const std::string& line)> report;
    };

    CalcApplication();
    explicit CalcApplication(Options options, ViewController::ThemeLoader themeLoader = {});
    ~CalcApplication() override;

    void didFinishLaunching(ui::Window& window) override;
    void willEnterForeground() override;
    void didDrawFirstFrame() override;
    bool isShowingLaunchScreen() const override;
    nlohmann::json stateDump() const override;
    // The result once "=" ended an expression, or the out-of-range message shown.
    std::string accessibilityAnnouncement() const override;

    const std::shared_ptr<ViewController>& controller() const { return controller_; }

    // The name of a state's class ("DefaultState"), as the dump gives it.
    static std::string stateName(const State* state);

private:
    void keypadReady();
    void reportStartup();

    Options options_;
    std::shared_ptr<ViewController> controller_;
    std::shared_ptr<ui::NavigationController> navigation_;
    // Sound groups played since the last dump.
    mutable std::vector<std::string> soundsPlayed_;
    std::optional<double> firstFrameMs_;
    std::optional<double> keypadReadyMs_;
    bool reported_ = false;
};

}  // namespace calc
