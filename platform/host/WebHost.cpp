#include "platform/host/WebHost.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#define GLFW_INCLUDE_NONE
#include <GLES3/gl3.h>
#include <GLFW/glfw3.h>
#include <nlohmann/json.hpp>

#include "platform/core/Bundle.h"
#include "platform/core/BundleAvailability.h"
#include "platform/core/FrameDemand.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Utf8.h"
#include "platform/core/WebKeyValueStore.h"
#include "platform/host/GlfwInput.h"
#include "platform/host/HostLog.h"
#include "platform/host/WebKeys.h"
#include "platform/host/WebServices.h"
#include "platform/host/WindowPresenter.h"
#include "platform/host/WindowState.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/Screen.h"

namespace {

constexpr const char* kCanvas = "#canvas";
// How often (in frames) the accessibility layer and the announcement are brought up to date.
constexpr int kAccessibilityInterval = 6;

// The page's events, forwarded to the exported calc_web_* functions below. One pointer at a
// time is the finger; the others are ignored until it lifts. The first gesture also resumes
// the audio contexts browsers keep suspended until then.
// clang-format off
EM_JS(void, calc_web_install_events, (), {
    const canvas = document.getElementById("canvas");
    const point = (e) => {
        const r = canvas.getBoundingClientRect();
        return [e.clientX - r.left, e.clientY - r.top];
    };
    const unlockAudio = () => {
        try {
            if (typeof AL !== "undefined" && AL.contexts) {
                for (const c of Object.values(AL.contexts)) {
                    if (c && c.audioCtx && c.audioCtx.state === "suspended") c.audioCtx.resume();
                }
            }
        } catch (e) {
        }
    };
    let finger = null;
    canvas.addEventListener(
        "pointerdown", (e) => {
            unlockAudio();
            if (finger !== null || (e.pointerType === "mouse" && e.button !== 0)) return;
            finger = e.pointerId;
            try {
                canvas.setPointerCapture(e.pointerId);
            } catch (err) {
            }
            const [x, y] = point(e);
            _calc_web_pointer(0, x, y);
            e.preventDefault();
        });
    canvas.addEventListener(
        "pointermove", (e) => {
            if (e.pointerId !== finger) return;
            const [x, y] = point(e);
            _calc_web_pointer(1, x, y);
        });
    const lift = (phase) => (e) => {
        if (e.pointerId !== finger) return;
        finger = null;
        const [x, y] = point(e);
        _calc_web_pointer(phase, x, y);
    };
    canvas.addEventListener("pointerup", lift(2));
    canvas.addEventListener("pointercancel", lift(3));
    canvas.addEventListener("contextmenu", (e) => e.preventDefault());
    canvas.addEventListener("wheel", (e) => {
        e.preventDefault();
        /* Notches, as GLFW reports them: about 100 pixels or 3 lines each. */
        const unit = e.deltaMode === 0 ? 100 : (e.deltaMode === 1 ? 3 : 1);
        const [x, y] = point(e);
        _calc_web_wheel(x, y, -e.deltaX / unit, -e.deltaY / unit, e.shiftKey ? 1 : 0);
    }, {passive: false});

    const flags = (e) => (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0) |
                        (e.metaKey ? 8 : 0) | (e.getModifierState("CapsLock") ? 16 : 0);
    const send = (e, down) => {
        const code = allocateUTF8(e.code || "");
        const key = allocateUTF8(e.key || "");
        _calc_web_key(code, key, flags(e), down ? 1 : 0, e.repeat ? 1 : 0);
        _free(code);
        _free(key);
    };
    /* A paste key waits for the page's paste event, which carries the clipboard's text. */
    let pendingPaste = null;
    const flushPaste = () => {
        if (pendingPaste) send(pendingPaste, true);
        pendingPaste = null;
    };
    window.addEventListener(
        "keydown", (e) => {
            unlockAudio();
            const onButton =
                e.target && e.target.classList && e.target.classList.contains("calc-a11y");
            /* Tab moves the focus; Enter and Space on a focused button press it. */
            if (e.key === "Tab" || (onButton && (e.key === "Enter" || e.key === " "))) return;
            const isPaste = ((e.ctrlKey || e.metaKey) && e.code === "KeyV") ||
                            (e.shiftKey && e.code === "Insert");
            if (isPaste && !e.repeat) {
                pendingPaste = e;
                setTimeout(flushPaste, 150);
                return;
            }
            send(e, true);
            const browserKey = e.ctrlKey || e.metaKey || /^F[0-9]/.test(e.code);
            if (!browserKey) e.preventDefault();
        });
    window.addEventListener("keyup", (e) => send(e, false));
    document.addEventListener(
        "paste", (e) => {
            const text = e.clipboardData ? e.clipboardData.getData("text/plain") : "";
            const buffer = allocateUTF8(text);
            _calc_web_paste(buffer);
            _free(buffer);
            e.preventDefault();
            flushPaste();
        });
    document.addEventListener("visibilitychange",
                              () => _calc_web_visible(document.hidden ? 0 : 1));
    window.addEventListener("blur", () => _calc_web_focus_lost());
});
// clang-format on

// The page's size in CSS pixels and its device pixel ratio.
// clang-format off
EM_JS(void, calc_web_page_size, (double* width, double* height, double* ratio), {
    setValue(width, window.innerWidth, "double");
    setValue(height, window.innerHeight, "double");
    setValue(ratio, window.devicePixelRatio || 1, "double");
});
// clang-format on

// The invisible buttons over the labelled elements, from a JSON list of [label, x, y, w, h,
// tapX, tapY]; a button pressed (click, Enter, Space) taps its element.
// clang-format off
EM_JS(void, calc_web_sync_accessibility, (const char* json), {
    const layer = document.getElementById("calc-a11y");
    if (!layer) return;
    const items = JSON.parse(UTF8ToString(json));
    while (layer.children.length > items.length)
        layer.removeChild(layer.lastChild);
    items.forEach((item, i) => {
        let button = layer.children[i];
        if (!button) {
            button = document.createElement("button");
            button.className = "calc-a11y";
            button.addEventListener(
                "click", (e) => {
                    e.preventDefault();
                    _calc_web_tap(Number(button.dataset.x), Number(button.dataset.y));
                });
            layer.appendChild(button);
        }
        button.setAttribute("aria-label", item[0]);
        button.textContent = item[0];
        button.style.left = item[1] + "px";
        button.style.top = item[2] + "px";
        button.style.width = item[3] + "px";
        button.style.height = item[4] + "px";
        button.dataset.x = item[5];
        button.dataset.y = item[6];
    });
});
// clang-format on

// clang-format off
EM_JS(void, calc_web_announce, (const char* text), {
    const region = document.getElementById("calc-live");
    if (region) region.textContent = UTF8ToString(text);
});
// clang-format on

// The browser's first language as a locale id ("de-CH" -> "de_CH"), malloc'd.
// clang-format off
EM_JS(char*, calc_web_language, (), {
    const tag = (navigator.languages && navigator.languages[0]) || navigator.language || "en-US";
    return allocateUTF8(tag.replace(/-/g, "_"));
});
// clang-format on

// Whether the page already has the later resource package in (it loads it before the start
// when the worn theme needs it).
// clang-format off
EM_JS(int, calc_web_later_package_is_in, (), {
    return window.calcLaterPackage && window.calcLaterPackage.isIn ? 1 : 0;
});
// clang-format on

// The app has taken its launch screen away: the page's own goes too.
// clang-format off
EM_JS(void, calc_web_launched, (), {
    if (window.calcOnLaunched) window.calcOnLaunched();
});
// clang-format on

// window.calc: the test hook. state() answers the state dump as an object.
// clang-format off
EM_JS(void, calc_web_install_hook, (), {
    window.calc = window.calc || {};
    window.calc.state = () => JSON.parse(UTF8ToString(_calc_web_state()));
    window.calc.ready = true;
    if (window.calcOnReady) window.calcOnReady();
});
// clang-format on

}  // namespace

namespace host {
namespace {

class WebSession {
public:
    WebSession(Application& app, EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context)
        : app_(app), context_(context) {}

    void start() {
        loop_ = std::make_shared<core::RunLoop>(core::monotonicNow());
        core::RunLoop::setMain(loop_);
        pasteboard_ = std::make_shared<WebPasteboard>();
        core::Pasteboard::setGeneral(pasteboard_);
        core::AddressOpener::setShared(std::make_shared<WebAddressOpener>());
        core::StoreProvider::setShared(std::make_shared<core::WebStoreProvider>());
        core::FeedbackDevice::setShared(std::make_shared<WebFeedbackDevice>());
        // Part of the bundle arrives after the start (see web/CMakeLists.txt); the page calls
        // calc_web_later_package_arrived once it is in.
        auto availability = core::BundleAvailability::fromBundle(*core::Bundle::main());
        if (calc_web_later_package_is_in()) availability->laterPackageArrived();
        core::BundleAvailability::setShared(std::move(availability));
        readPageSize();
        ui::Screen::setMain(ui::Screen{points_, scale_});
        presenter_ = std::make_unique<WindowPresenter>(FrameKeeping::ownFramebuffer);
        window_ = std::make_shared<ui::Window>(points_, scale_);
        calc_web_install_events();
        app_.didFinishLaunching(*window_);
        app_.didBecomeActive();
        calc_web_install_hook();
        hostLog().notice("page of %{public}@ x %{public}@ points at scale %{public}@",
                         points_.width, points_.height, scale_);
    }

    void frame() {
        double now = core::monotonicNow();
        bool draws = needsDraw_ || core::FrameDemand::isAnyHeld() || loop_->nextDueTime() <= now;
        needsDraw_ = false;
        if (readPageSize()) {
            window_->setScale(scale_);
            window_->setSize(points_);
            ui::Screen::setMain(ui::Screen{points_, scale_});
            draws = true;
        }
        loop_->tick(now);
        updateLifecycle();
        std::vector<InputEvent> events = input_.take();
        draws = draws || needsDraw_ || !events.empty() || core::FrameDemand::isAnyHeld();
        needsDraw_ = false;
        deliverInputEvents(std::move(events), *window_, loop_->now());
        if (++framesSinceSync_ >= kAccessibilityInterval) {
            framesSinceSync_ = 0;
            syncAccessibility();
        }
        if (!draws) return;
        emscripten_webgl_make_context_current(context_);
        presenter_->present(*window_, pixelWidth_, pixelHeight_, loop_->now());
        if (!firstFrameDrawn_) {
            firstFrameDrawn_ = true;
            app_.didDrawFirstFrame();
        }
        if (!hasLaunched_ && !app_.isShowingLaunchScreen()) {
            hasLaunched_ = true;
            calc_web_launched();
        }
    }

    std::string stateText() {
        nlohmann::json dump = app_.stateDump();
        if (dump.is_object()) {
            dump.update(windowStateDump(*window_));
            auto text = pasteboard_->text();
            dump["pasteboard"] = text ? nlohmann::json(*text) : nlohmann::json(nullptr);
        }
        return dump.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }

    GlfwInput& input() { return input_; }
    WebPasteboard& pasteboard() { return *pasteboard_; }
    void setVisible(bool visible) {
        isVisible_ = visible;
        needsDraw_ = true;
    }
    void setNeedsDraw() { needsDraw_ = true; }

private:
    // Sizes the canvas to the page at the device pixel ratio; true when anything changed.
    bool readPageSize() {
        double width = 0, height = 0, ratio = 1;
        calc_web_page_size(&width, &height, &ratio);
        if (width <= 0 || height <= 0) return false;
        int pixelWidth = std::max(1, static_cast<int>(std::lround(width * ratio)));
        int pixelHeight = std::max(1, static_cast<int>(std::lround(height * ratio)));
        if (pixelWidth == pixelWidth_ && pixelHeight == pixelHeight_ && ratio == scale_) {
            return false;
        }
        pixelWidth_ = pixelWidth;
        pixelHeight_ = pixelHeight;
        scale_ = ratio;
        points_ = ui::Size{width, height};
        emscripten_set_canvas_element_size(kCanvas, pixelWidth_, pixelHeight_);
        return true;
    }

    // A hidden page is the app in the background, as a minimised window is natively.
    void updateLifecycle() {
        if (isVisible_ == isActive_) return;
        isActive_ = isVisible_;
        needsDraw_ = true;
        sendLifecycleChange(app_, isActive_);
    }

    void syncAccessibility() {
        nlohmann::json items = nlohmann::json::array();
        for (const auto& element : ui::accessibilityElements(*window_)) {
            const ui::Rect& f = element.frame;
            items.push_back({element.label, f.origin.x, f.origin.y, f.size.width, f.size.height,
                             element.activationPoint.x, element.activationPoint.y});
        }
        std::string text = items.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        if (text != accessibilityText_) {
            accessibilityText_ = std::move(text);
            calc_web_sync_accessibility(accessibilityText_.c_str());
        }
        std::string announcement = app_.accessibilityAnnouncement();
        if (announcement != announcement_) {
            announcement_ = std::move(announcement);
            calc_web_announce(announcement_.c_str());
        }
    }

    Application& app_;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_;
    std::shared_ptr<core::RunLoop> loop_;
    std::shared_ptr<WebPasteboard> pasteboard_;
    std::unique_ptr<WindowPresenter> presenter_;
    std::shared_ptr<ui::Window> window_;
    GlfwInput input_;
    ui::Size points_;
    double scale_ = 0;
    int pixelWidth_ = 0;
    int pixelHeight_ = 0;
    bool isVisible_ = true;
    bool isActive_ = true;
    bool needsDraw_ = true;
    bool firstFrameDrawn_ = false;
    // The app's launch screen is gone (and so the page's).
    bool hasLaunched_ = false;
    int framesSinceSync_ = kAccessibilityInterval;
    std::string accessibilityText_;
    std::string announcement_;
};

// The page has one session; the browser calls in through the functions below.
WebSession* session = nullptr;

void runFrame() {
    if (session) session->frame();
}

}  // namespace

void prepareWebEnvironment() {
    setenv("CALC_RESOURCES_DIR", "/resources", 0);
    if (char* language = calc_web_language()) {
        setenv("CALC_LOCALE", language, 0);
        std::free(language);
    }
}

int runWeb(Application& app, const HostOptions&) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    // The scene renderer resolves its RGBA8 buffer into the canvas's, and WebGL blits only
    // between equal formats: without alpha the canvas would be RGB8. Every frame is opaque.
    attributes.alpha = true;
    attributes.depth = true;
    attributes.stencil = true;
    // The scene renderer resolves its own multisampled buffer into this one.
    attributes.antialias = false;
    attributes.premultipliedAlpha = true;
    attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(kCanvas, &attributes);
    if (context <= 0) {
        hostLog().error("This browser gives no WebGL 2 context (%{public}@)",
                        static_cast<int>(context));
        EM_ASM({
            if (window.calcOnFailure) window.calcOnFailure("WebGL 2 is not available");
        });
        return 1;
    }
    emscripten_webgl_make_context_current(context);
    session = new WebSession(app, context);
    session->start();
    // The browser's animation frames drive the run loop from here; main's frame stays.
    emscripten_set_main_loop(runFrame, 0, 1);
    return 0;
}

}  // namespace host

extern "C" {

EMSCRIPTEN_KEEPALIVE void calc_web_pointer(int phase, double x, double y) {
    if (!host::session) return;
    auto& input = host::session->input();
    ui::Point location{x, y};
    switch (phase) {
        case 0: input.mouseButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, location); break;
        case 1: input.cursorMoved(location); break;
        case 2: input.mouseButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, location); break;
        default: input.focusLost(); break;
    }
}

EMSCRIPTEN_KEEPALIVE void calc_web_wheel(double x, double y, double dx, double dy, int shift) {
    if (!host::session) return;
    host::session->input().cursorMoved(ui::Point{x, y});
    host::session->input().scrolled(dx, dy, shift != 0);
}

EMSCRIPTEN_KEEPALIVE void calc_web_key(const char* code, const char* key, int flags, int down,
                                       int repeat) {
    if (!host::session) return;
    auto& input = host::session->input();
    int glfwKey = host::glfwKeyForDomCode(code);
    int mods = host::glfwModsForDomFlags(flags);
    if (glfwKey == GLFW_KEY_UNKNOWN) return;
    input.key(glfwKey, down ? (repeat ? GLFW_REPEAT : GLFW_PRESS) : GLFW_RELEASE, mods);
    // What the key typed, when it is one character (not "Enter" or "Shift"), as GLFW's
    // character callback reports it; keys with Control or Command type nothing there.
    std::string_view typed = key;
    if (!down || repeat || (flags & (2 | 8))) return;
    core::Utf8CodePoint first = core::decodeUtf8At(typed, 0);
    if (first.value != core::kInvalidCodePoint && first.length == typed.size() &&
        first.value >= 0x20) {
        input.character(static_cast<unsigned>(first.value));
    }
}

EMSCRIPTEN_KEEPALIVE void calc_web_tap(double x, double y) {
    if (!host::session) return;
    calc_web_pointer(0, x, y);
    calc_web_pointer(2, x, y);
}

EMSCRIPTEN_KEEPALIVE void calc_web_paste(const char* text) {
    if (host::session) host::session->pasteboard().didReceivePaste(text);
}

EMSCRIPTEN_KEEPALIVE void calc_web_later_package_arrived() {
    core::BundleAvailability::shared()->laterPackageArrived();
    if (host::session) host::session->setNeedsDraw();
}

EMSCRIPTEN_KEEPALIVE void calc_web_visible(int visible) {
    if (host::session) host::session->setVisible(visible != 0);
}

EMSCRIPTEN_KEEPALIVE void calc_web_focus_lost() {
    if (host::session) host::session->input().focusLost();
}

EMSCRIPTEN_KEEPALIVE const char* calc_web_state() {
    static std::string text;
    text = host::session ? host::session->stateText() : "{}";
    return text.c_str();
}

}  // extern "C"
