#include "platform/host/GlfwHost.h"

#include <chrono>
#include <cmath>
#include <iostream>
#include <limits>
#include <memory>
#include <string>

#define GLFW_INCLUDE_NONE
#include <GLES3/gl3.h>
#include <GLFW/glfw3.h>

#include "platform/core/FrameDemand.h"
#include "platform/core/Pasteboard.h"
#include "platform/core/RunLoop.h"
#include "platform/host/FrameStats.h"
#include "platform/host/GlfwInput.h"
#include "platform/host/GlfwPasteboard.h"
#include "platform/host/HostLog.h"
#include "platform/host/WindowPresenter.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"

namespace host {
namespace {

constexpr double kFrameInterval = 1.0 / kFrameRate;
constexpr const char* kDefaultTitle = "calc";

std::string lastGlfwError;

void onGlfwError(int code, const char* description) {
    lastGlfwError = description ? description : "unknown error";
    hostLog().info("GLFW error %{public}@: %{public}s", code, lastGlfwError);
}

// glfwInit and glfwTerminate around the run.
struct GlfwLibrary {
    GlfwLibrary() : isReady(glfwInit() == GLFW_TRUE) {}
    ~GlfwLibrary() {
        if (isReady) glfwTerminate();
    }
    GlfwLibrary(const GlfwLibrary&) = delete;
    GlfwLibrary& operator=(const GlfwLibrary&) = delete;
    bool isReady;
};

GLFWwindow* createWindow(int width, int height, const std::string& title, const std::string& appId,
                         int creationApi) {
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_CONTEXT_CREATION_API, creationApi);
    // RGBA8, single-sampled: the scene renderer resolves its own multisampled buffer into it.
    glfwWindowHint(GLFW_RED_BITS, 8);
    glfwWindowHint(GLFW_GREEN_BITS, 8);
    glfwWindowHint(GLFW_BLUE_BITS, 8);
    glfwWindowHint(GLFW_ALPHA_BITS, 8);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    glfwWindowHint(GLFW_STENCIL_BITS, 8);
    glfwWindowHint(GLFW_SAMPLES, 0);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
    glfwWindowHint(GLFW_SCALE_TO_MONITOR, GLFW_FALSE);
    if (!appId.empty()) {
        // What desktops match to the program's desktop entry (its StartupWMClass).
        glfwWindowHintString(GLFW_X11_CLASS_NAME, appId.c_str());
        glfwWindowHintString(GLFW_X11_INSTANCE_NAME, appId.c_str());
#ifdef GLFW_WAYLAND_APP_ID
        glfwWindowHintString(GLFW_WAYLAND_APP_ID, appId.c_str());
#endif
    }
    return glfwCreateWindow(width, height, title.c_str(), nullptr, nullptr);
}

std::string glString(GLenum name) {
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    return text ? text : "?";
}

// One run of the window: the clock, the app's window, input and lifecycle.
class WindowedSession {
public:
    WindowedSession(Application& app, const HostOptions& options, GLFWwindow* window, double scale)
        : app_(app), options_(options), glfwWindow_(window), scale_(scale) {}

    int run() {
        // The run loop's clock is the monotonic one; it starts at the current reading.
        auto loop = std::make_shared<core::RunLoop>(core::monotonicNow());
        auto previousLoop = core::RunLoop::setMain(loop);
        ui::Size points = framebufferPoints();
        ui::ScopedMainScreen screen(ui::Screen{points, scale_});
        core::ScopedPasteboard pasteboard(std::make_shared<GlfwPasteboard>(glfwWindow_));
        presenter_ = std::make_unique<WindowPresenter>(FrameKeeping::ownFramebuffer);
        window_ = std::make_shared<ui::Window>(points, scale_);
        window_->onIconChanged = [glfwWindow = glfwWindow_](const ui::Image& icon) {
            setWindowIcon(glfwWindow, icon);
        };
        installCallbacks();

        app_.didFinishLaunching(*window_);
        app_.didBecomeActive();
        loopUntilClosed(*loop);
        app_.willTerminate();
        if (options_.frameStats) std::cout << stats_.summary() << std::endl;

        glfwSetWindowUserPointer(glfwWindow_, nullptr);
        window_.reset();
        presenter_.reset();
        core::RunLoop::setMain(previousLoop);
        return 0;
    }

private:
    // The task bar and window switcher show this picture for the window.
    static void setWindowIcon(GLFWwindow* window, const ui::Image& icon) {
        if (icon.pixelWidth() <= 0 || icon.pixelHeight() <= 0) return;
        GLFWimage image;
        image.width = icon.pixelWidth();
        image.height = icon.pixelHeight();
        image.pixels = const_cast<unsigned char*>(icon.rgba().data());
        glfwSetWindowIcon(window, 1, &image);
    }

    static WindowedSession* of(GLFWwindow* window) {
        return static_cast<WindowedSession*>(glfwGetWindowUserPointer(window));
    }

    void installCallbacks() {
        glfwSetWindowUserPointer(glfwWindow_, this);
        glfwSetInputMode(glfwWindow_, GLFW_LOCK_KEY_MODS, GLFW_TRUE);
        // Every event wakes the host; input and changes of the window draw a frame.
        glfwSetWindowRefreshCallback(glfwWindow_, [](GLFWwindow* w) {
            if (auto* self = of(w)) self->needsDraw_ = true;
        });
        glfwSetKeyCallback(glfwWindow_, [](GLFWwindow* w, int key, int, int action, int mods) {
            if (auto* self = of(w)) self->input_.key(key, action, mods);
        });
        glfwSetCharCallback(glfwWindow_, [](GLFWwindow* w, unsigned codepoint) {
            if (auto* self = of(w)) self->input_.character(codepoint);
        });
        glfwSetMouseButtonCallback(glfwWindow_, [](GLFWwindow* w, int button, int action, int) {
            auto* self = of(w);
            if (!self) return;
            double x = 0, y = 0;
            glfwGetCursorPos(w, &x, &y);
            self->input_.mouseButton(button, action, self->toPoints(x, y));
        });
        glfwSetCursorPosCallback(glfwWindow_, [](GLFWwindow* w, double x, double y) {
            if (auto* self = of(w)) self->input_.cursorMoved(self->toPoints(x, y));
        });
        glfwSetScrollCallback(glfwWindow_, [](GLFWwindow* w, double xoffset, double yoffset) {
            auto* self = of(w);
            if (!self) return;
            bool shift = glfwGetKey(w, GLFW_KEY_LEFT_SHIFT) == GLFW_PRESS ||
                         glfwGetKey(w, GLFW_KEY_RIGHT_SHIFT) == GLFW_PRESS;
            self->input_.scrolled(xoffset, yoffset, shift);
        });
        glfwSetFramebufferSizeCallback(glfwWindow_, [](GLFWwindow* w, int, int) {
            if (auto* self = of(w)) self->updateSize();
        });
        glfwSetWindowContentScaleCallback(glfwWindow_, [](GLFWwindow* w, float xscale, float) {
            auto* self = of(w);
            if (!self || self->options_.scale > 0 || xscale <= 0) return;
            self->scale_ = xscale;
            self->window_->setScale(xscale);
            self->updateSize();
        });
        glfwSetWindowFocusCallback(glfwWindow_, [](GLFWwindow* w, int focused) {
            auto* self = of(w);
            if (!self) return;
            self->isFocused_ = focused == GLFW_TRUE;
            self->hadEvent_ = true;
            if (!self->isFocused_) self->input_.focusLost();
        });
        glfwSetWindowIconifyCallback(glfwWindow_, [](GLFWwindow* w, int iconified) {
            auto* self = of(w);
            if (!self) return;
            self->isIconified_ = iconified == GLFW_TRUE;
            self->hadEvent_ = true;
        });
    }

    // The window's framebuffer in points.
    ui::Size framebufferPoints() const {
        int width = 0, height = 0;
        glfwGetFramebufferSize(glfwWindow_, &width, &height);
        return ui::Size{width / scale_, height / scale_};
    }

    // Cursor positions come in screen coordinates, which need not be pixels.
    ui::Point toPoints(double x, double y) const {
        int windowWidth = 0, windowHeight = 0, pixelWidth = 0, pixelHeight = 0;
        glfwGetWindowSize(glfwWindow_, &windowWidth, &windowHeight);
        glfwGetFramebufferSize(glfwWindow_, &pixelWidth, &pixelHeight);
        double sx = windowWidth > 0 ? double(pixelWidth) / windowWidth : 1;
        double sy = windowHeight > 0 ? double(pixelHeight) / windowHeight : 1;
        return ui::Point{x * sx / scale_, y * sy / scale_};
    }

    void updateSize() {
        ui::Size points = framebufferPoints();
        // A minimised window has no pixels; keep the last size.
        if (points.width <= 0 || points.height <= 0) return;
        needsDraw_ = true;
        window_->setSize(points);
        ui::Screen::setMain(ui::Screen{points, scale_});
    }

    // Losing focus or being minimised sends the app to the background; both over, it comes
    // back. Read once a frame, so focus that leaves and returns among one frame's events (as X
    // servers do when mapping a window larger than the screen) changes nothing.
    void updateLifecycle() {
        bool shouldBeActive = isFocused_ && !isIconified_;
        if (shouldBeActive == isActive_) return;
        isActive_ = shouldBeActive;
        needsDraw_ = true;
        sendLifecycleChange(app_, isActive_);
    }

    // Frames come at most at 60 Hz. While something animates on its own (a FrameDemand is held)
    // every frame is drawn; otherwise the host sleeps until an event or the run loop's next due
    // item, and a frame is drawn only when input, run-loop work or a change of the window came.
    // Work that falls due between two frames runs at its time rather than at the next frame, so
    // a delay or an animation's completion is not up to a frame late; what it changes is drawn
    // with the next frame.
    void loopUntilClosed(core::RunLoop& loop) {
        double start = core::monotonicNow();
        double quitTime = options_.quitAfter ? start + *options_.quitAfter
                                             : std::numeric_limits<double>::infinity();
        double nextFrame = start;
        while (!glfwWindowShouldClose(glfwWindow_)) {
            double now = core::monotonicNow();
            if (now >= quitTime) break;
            if (now < nextFrame) {
                if (loop.nextDueTime() <= now) {
                    loop.tick(now);
                    needsDraw_ = true;
                    continue;
                }
                // Sleeps in the host only, handling events as they come.
                glfwWaitEventsTimeout(std::min(nextFrame, loop.nextDueTime()) - now);
                continue;
            }
            glfwPollEvents();
            now = core::monotonicNow();
            nextFrame += kFrameInterval;
            if (nextFrame <= now) nextFrame = now + kFrameInterval;
            frame(loop, now);
            if (!core::FrameDemand::isAnyHeld()) sleepUntilWork(loop, quitTime);
        }
    }

    // Waits for an event, the run loop's next due item (its clock is the monotonic one) or the
    // quit time, whichever comes first.
    void sleepUntilWork(core::RunLoop& loop, double quitTime) {
        hadEvent_ = false;
        while (!hadEvent_ && !needsDraw_ && !glfwWindowShouldClose(glfwWindow_)) {
            double wake = std::min(loop.nextDueTime(), quitTime);
            double now = core::monotonicNow();
            if (wake <= now) return;
            if (std::isinf(wake)) {
                glfwWaitEvents();
            } else {
                glfwWaitEventsTimeout(wake - now);
            }
            hadEvent_ = hadEvent_ || input_.hasEvents();
        }
    }

    void frame(core::RunLoop& loop, double now) {
        auto started = std::chrono::steady_clock::now();
        // Anything run, delivered or animating changes what is shown; nothing else does.
        bool draws = needsDraw_ || core::FrameDemand::isAnyHeld() || loop.nextDueTime() <= now;
        needsDraw_ = false;
        loop.tick(now);
        updateLifecycle();
        std::vector<InputEvent> events = input_.take();
        draws = draws || needsDraw_ || !events.empty() || core::FrameDemand::isAnyHeld();
        needsDraw_ = false;
        deliverInputEvents(std::move(events), *window_, loop.now());
        if (!draws) return;
        int width = 0, height = 0;
        glfwGetFramebufferSize(glfwWindow_, &width, &height);
        if (width <= 0 || height <= 0) return;
        presenter_->present(*window_, width, height, loop.now());
        if (options_.frameStats) {
            glFinish();
            std::chrono::duration<double, std::milli> elapsed =
                std::chrono::steady_clock::now() - started;
            stats_.add(elapsed.count());
        }
        glfwSwapBuffers(glfwWindow_);
        if (!firstFrameDrawn_) {
            firstFrameDrawn_ = true;
            app_.didDrawFirstFrame();
        }
    }

    Application& app_;
    bool firstFrameDrawn_ = false;
    const HostOptions& options_;
    GLFWwindow* glfwWindow_;
    double scale_;
    std::unique_ptr<WindowPresenter> presenter_;
    std::shared_ptr<ui::Window> window_;
    GlfwInput input_;
    FrameStats stats_;
    bool isFocused_ = true;
    bool isIconified_ = false;
    bool isActive_ = true;
    // The next frame is drawn even when nothing ran (the first one, a resized or exposed
    // window, a lifecycle change).
    bool needsDraw_ = true;
    // Some window event came while sleeping.
    bool hadEvent_ = false;
};

}  // namespace

int runWindowed(Application& app, const HostOptions& options) {
    glfwSetErrorCallback(onGlfwError);
    GlfwLibrary glfw;
    if (!glfw.isReady) {
        std::cerr << "host: cannot open a window: " << lastGlfwError << "\n";
        return 1;
    }
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    float monitorScale = 1;
    if (monitor) glfwGetMonitorContentScale(monitor, &monitorScale, nullptr);
    double scale = options.scale > 0 ? options.scale : std::max(0.25f, monitorScale);
    int width = std::max(1, static_cast<int>(std::lround(options.size.width * scale)));
    int height = std::max(1, static_cast<int>(std::lround(options.size.height * scale)));
    std::string title = options.title.empty() ? kDefaultTitle : options.title;

    // EGL first: on X11 with Mesa it makes the window in about half the time GLX takes (GLX
    // has every framebuffer configuration's attributes queried one by one).
    const char* api = "EGL";
    GLFWwindow* window = createWindow(width, height, title, options.appId, GLFW_EGL_CONTEXT_API);
    if (!window) {
        hostLog().info("no EGL OpenGL ES context (%{public}s); trying the native one",
                       lastGlfwError);
        api = "native";
        window = createWindow(width, height, title, options.appId, GLFW_NATIVE_CONTEXT_API);
    }
    if (!window) {
        std::cerr << "host: cannot make an OpenGL ES 3.0 window: " << lastGlfwError << "\n";
        return 1;
    }
    glfwMakeContextCurrent(window);
    glfwSwapInterval(1);

    // Where screen coordinates are not pixels (macOS, Wayland), the size asked for was too big.
    int windowWidth = 0, windowHeight = 0, pixelWidth = 0, pixelHeight = 0;
    glfwGetWindowSize(window, &windowWidth, &windowHeight);
    glfwGetFramebufferSize(window, &pixelWidth, &pixelHeight);
    if (windowWidth > 0 && pixelWidth != windowWidth) {
        double ratio = double(pixelWidth) / windowWidth;
        glfwSetWindowSize(window, static_cast<int>(std::lround(width / ratio)),
                          static_cast<int>(std::lround(height / ratio)));
    }
    hostLog().notice(
        "window of %{public}@ x %{public}@ points at scale %{public}@: %{public}s on "
        "%{public}s (%{public}s context)",
        options.size.width, options.size.height, scale, glString(GL_VERSION), glString(GL_RENDERER),
        api);

    int status = WindowedSession(app, options, window, scale).run();
    glfwDestroyWindow(window);
    return status;
}

}  // namespace host
