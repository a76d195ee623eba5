#include "platform/host/HeadlessHost.h"

#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/FileRead.h"
#include "platform/core/Pasteboard.h"
#include "platform/core/RecordingAddressOpener.h"
#include "platform/core/RunLoop.h"
#include "platform/host/FrameStats.h"
#include "platform/host/WindowPresenter.h"
#include "platform/host/WindowState.h"
#include "platform/render/OffscreenContext.h"
#include "platform/render/PngWriter.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/Screen.h"

namespace host {
namespace {

constexpr double kDefaultScale = 2;
constexpr double kFrameInterval = 1.0 / kFrameRate;
// How far past the long-press duration `longpress` holds the finger.
constexpr double kLongPressMargin = 0.1;

int pixels(double points, double scale) {
    return std::max(1, static_cast<int>(std::lround(points * scale)));
}

std::shared_ptr<core::RecordingAddressOpener> recordingOpener() {
    auto opener = std::make_shared<core::RecordingAddressOpener>();
    opener->handledSchemes = {"http", "https"};
    return opener;
}

// Frames in `seconds` at 60 Hz, the last one possibly shorter.
int framesIn(double seconds) {
    return static_cast<int>(std::ceil(seconds * kFrameRate - 1e-9));
}

// One run: the context, clock, window and what the commands do to them.
class Session {
public:
    Session(Application& app, std::unique_ptr<render::OffscreenContext> context, ui::Size size,
            double scale, bool drawsEveryFrame)
        : app_(app),
          drawsEveryFrame_(drawsEveryFrame),
          context_(std::move(context)),
          screen_(ui::Screen{size, scale}),
          window_(std::make_shared<ui::Window>(size, scale)) {}

    ~Session() {
        // The app's views leave with the window, before the renderer goes.
        window_.reset();
        presenter_.reset();
    }

    void launch() {
        app_.didFinishLaunching(*window_);
        app_.didBecomeActive();
        frame(0);
        // The first frame is always drawn: the app hears of it (start-up timing).
        if (!isDrawn_) draw();
    }

    void terminate() { app_.willTerminate(); }

    const FrameStats& stats() const { return stats_; }

    // Runs one command; an error text when it failed.
    std::optional<std::string> execute(const script::Action& action, bool& quit) {
        return std::visit(
            [&](const auto& command) -> std::optional<std::string> {
                return perform(command, quit);
            },
            action);
    }

private:
    // Advances the clock by `dt`, delivers `input` at the new time and lays out: everything the
    // app's state depends on. The pixels are drawn here only when every frame is wanted (frame
    // statistics); otherwise a screenshot draws the moment it looks at, which shows the same.
    void frame(double dt, const std::function<void()>& input = {}) {
        auto start = std::chrono::steady_clock::now();
        loop().advance(dt);
        if (input) input();
        window_->prepareFrame();
        isDrawn_ = false;
        if (!drawsEveryFrame_) return;
        draw();
        std::chrono::duration<double, std::milli> elapsed =
            std::chrono::steady_clock::now() - start;
        stats_.add(elapsed.count());
    }

    // Draws the window as it is now and waits for the GL to finish.
    void draw() {
        presenter_->present(*window_, context_->width(), context_->height(), loop().now());
        context_->finish();
        isDrawn_ = true;
        if (!firstFrameDrawn_) {
            firstFrameDrawn_ = true;
            app_.didDrawFirstFrame();
        }
    }

    void frames(double seconds) {
        int count = framesIn(seconds);
        double start = loop().now();
        for (int i = 1; i <= count; ++i) {
            frame(start + seconds * i / count - loop().now());
        }
    }

    void touch(ui::TouchPhase phase, ui::Point location) {
        frame(kFrameInterval, [&] { window_->sendTouch(kPointerTouchId, phase, location); });
    }

    void press(const ui::KeyPress& key) {
        for (ui::PressPhase phase : {ui::PressPhase::began, ui::PressPhase::ended}) {
            frame(kFrameInterval, [&] {
                ui::Press press;
                press.phase = phase;
                press.key = key;
                press.timestamp = loop().now();
                window_->sendPresses({press});
            });
        }
    }

    std::optional<std::string> resize(ui::Size size, double scale) {
        int width = pixels(size.width, scale), height = pixels(size.height, scale);
        if (!context_->resize(width, height)) {
            return "cannot make a framebuffer of " + std::to_string(width) + "x" +
                   std::to_string(height) + " pixels";
        }
        presenter_->forgetFrame();
        window_->setScale(scale);
        window_->setSize(size);
        ui::Screen::setMain(ui::Screen{size, scale});
        frame(kFrameInterval);
        return std::nullopt;
    }

    std::optional<std::string> perform(const script::SetSize& command, bool&) {
        return resize(command.size, window_->scale());
    }
    std::optional<std::string> perform(const script::SetScale& command, bool&) {
        return resize(window_->size(), command.scale);
    }
    std::optional<std::string> perform(const script::Wait& command, bool&) {
        frames(command.seconds);
        return std::nullopt;
    }
    std::optional<std::string> perform(const script::TouchEvent& command, bool&) {
        touch(command.phase, command.location);
        return std::nullopt;
    }
    std::optional<std::string> perform(const script::Tap& command, bool&) {
        touch(ui::TouchPhase::began, command.location);
        touch(ui::TouchPhase::ended, command.location);
        return std::nullopt;
    }
    std::optional<std::string> perform(const script::TapLabel& command, bool&) {
        auto elements = ui::accessibilityElements(*window_);
        const auto* element = ui::findAccessibilityElement(elements, command.label);
        if (!element) {
            std::string visible;
            for (const auto& e : elements)
                visible += (visible.empty() ? "" : ", ") + ("\"" + e.label + "\"");
            return "no visible element labelled \"" + command.label +
                   "\" (visible: " + (visible.empty() ? "none" : visible) + ")";
        }
        ui::Point point = element->activationPoint;
        touch(ui::TouchPhase::began, point);
        touch(ui::TouchPhase::ended, point);
        return std::nullopt;
    }
    // The finger moves from `from` to `to` over `seconds`, one move a frame. A drag lifts it a
    // frame after arriving; a fling lifts it in the frame of its last move, keeping its speed.
    void moveFinger(ui::Point from, ui::Point to, double seconds, bool liftWithLastMove) {
        touch(ui::TouchPhase::began, from);
        int count = std::max(1, framesIn(seconds));
        double start = loop().now();
        for (int i = 1; i <= count; ++i) {
            double t = double(i) / count;
            ui::Point location = from + (to - from) * t;
            frame(start + seconds * t - loop().now(), [&] {
                window_->sendTouch(kPointerTouchId, ui::TouchPhase::moved, location);
                if (liftWithLastMove && i == count)
                    window_->sendTouch(kPointerTouchId, ui::TouchPhase::ended, location);
            });
        }
        if (!liftWithLastMove) touch(ui::TouchPhase::ended, to);
    }
    std::optional<std::string> perform(const script::Drag& command, bool&) {
        moveFinger(command.from, command.to, command.seconds, false);
        return std::nullopt;
    }
    std::optional<std::string> perform(const script::Fling& command, bool&) {
        moveFinger(command.from, command.to, command.seconds, true);
        return std::nullopt;
    }
    std::optional<std::string> perform(const script::Scroll& command, bool&) {
        frame(kFrameInterval, [&] { window_->sendScroll(command.location, command.delta); });
        return std::nullopt;
    }
    std::optional<std::string> perform(const script::LongPress& command, bool&) {
        touch(ui::TouchPhase::began, command.location);
        frames(ui::LongPressGestureRecognizer::kDefaultMinimumPressDuration + kLongPressMargin);
        touch(ui::TouchPhase::ended, command.location);
        return std::nullopt;
    }
    std::optional<std::string> perform(const script::Keys& command, bool&) {
        for (const ui::KeyPress& key : command.presses)
            press(key);
        return std::nullopt;
    }
    std::optional<std::string> perform(const script::Screenshot& command, bool&) {
        // The last frame, as it was after its input and layout.
        if (!isDrawn_) draw();
        if (!render::writePng(command.path, context_->readPixels()))
            return "cannot write screenshot " + command.path;
        return std::nullopt;
    }
    std::optional<std::string> perform(const script::WriteState& command, bool&) {
        std::ofstream file(command.path, std::ios::binary | std::ios::trunc);
        // Replacing bad UTF-8 keeps dump() from throwing on an app's odd text.
        nlohmann::json dump = app_.stateDump();
        if (dump.is_object()) {
            dump.update(windowStateDump(*window_));
            dump["opened"] = addresses_->opened;
            auto text = clipboard_->text();
            dump["pasteboard"] = text ? nlohmann::json(*text) : nlohmann::json(nullptr);
        }
        file << dump.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
        file.close();
        if (!file) return "cannot write state " + command.path;
        return std::nullopt;
    }
    std::optional<std::string> perform(const script::SetClipboard& command, bool&) {
        if (command.text) {
            clipboard_->setText(*command.text);
        } else {
            clipboard_->clear();
        }
        return std::nullopt;
    }
    std::optional<std::string> perform(const script::Quit&, bool& quit) {
        quit = true;
        return std::nullopt;
    }

    core::RunLoop& loop() { return clock_.loop(); }

    Application& app_;
    bool drawsEveryFrame_;
    // Whether the framebuffer holds the last frame.
    bool isDrawn_ = false;
    bool firstFrameDrawn_ = false;
    std::unique_ptr<render::OffscreenContext> context_;
    core::ScopedRunLoop clock_;
    ui::ScopedMainScreen screen_;
    // Nothing leaves a scripted run: addresses are kept (and dumped) instead of opened, and the
    // clipboard is the run's own. Like a machine without a mail program, only web addresses
    // have a handler.
    std::shared_ptr<core::RecordingAddressOpener> addresses_ = recordingOpener();
    core::ScopedAddressOpener opener_{addresses_};
    std::shared_ptr<core::MemoryPasteboard> clipboard_ = std::make_shared<core::MemoryPasteboard>();
    core::ScopedPasteboard pasteboard_{clipboard_};
    // The offscreen framebuffer keeps each frame for the next.
    std::unique_ptr<WindowPresenter> presenter_ =
        std::make_unique<WindowPresenter>(FrameKeeping::boundFramebuffer);
    std::shared_ptr<ui::Window> window_;
    FrameStats stats_;
};

}  // namespace

HeadlessHost::HeadlessHost(Application& app, const HostOptions& options, std::ostream& out,
                           std::ostream& err)
    : app_(app), options_(options), out_(out), err_(err) {}

int HeadlessHost::run(const std::vector<ScriptCommand>& commands, const std::string& scriptName) {
    double scale = options_.scale > 0 ? options_.scale : kDefaultScale;
    ui::Size size = options_.size;
    auto created =
        render::OffscreenContext::create(pixels(size.width, scale), pixels(size.height, scale));
    if (!created) {
        err_ << "headless: no OpenGL ES 3.0 context: " << created.error() << "\n";
        return 1;
    }

    Session session(app_, std::move(*created), size, scale, options_.frameStats);
    session.launch();
    int status = 0;
    for (const ScriptCommand& command : commands) {
        bool quit = false;
        if (auto error = session.execute(command.action, quit)) {
            err_ << scriptName << ":" << command.line << ": error: " << *error << "\n";
            status = 1;
            break;
        }
        if (quit) break;
    }
    session.terminate();
    if (options_.frameStats) out_ << session.stats().summary() << std::endl;
    return status;
}

int runHeadless(Application& app, const HostOptions& options, std::ostream& out,
                std::ostream& err) {
    std::string text;
    std::string name = options.scriptPath;
    if (!options.scriptPath.empty()) {
        // A pipe is fine; a device without end is cut off at the cap.
        bool isStdin = options.scriptPath == "-";
        if (isStdin) name = "<stdin>";
        auto read =
            core::readTextFile(isStdin ? "/dev/stdin" : options.scriptPath,
                               {.maxBytes = core::kMaxDocumentBytes, .regularFileOnly = false});
        if (!read) {
            err << "headless: script " << name << ": " << read.message() << "\n";
            return 1;
        }
        text = std::move(*read.contents);
    }
    ParsedScript script = parseScript(text);
    if (script.error) {
        err << name << ":" << script.error->line << ": error: " << script.error->message << "\n";
        return 1;
    }
    return HeadlessHost(app, options, out, err).run(script.commands, name);
}

}  // namespace host
