/*
 * Carries clipboard writes, address opening and vibration from C++ to the page through small
 * JavaScript functions. Each of those catches what the browser throws, so a refusal never unwinds
 * into the C++ caller; only opening an address reports back whether it failed.
 */
#include "platform/host/WebServices.h"

#include <emscripten.h>

#include "platform/host/HostLog.h"

namespace {

// clang-format off
EM_JS(void, calc_clipboard_write, (const char* text), {
    const value = UTF8ToString(text);
    try {
        // The write finishes later: a refusal then arrives as a rejected promise, which the empty
        // catch swallows, while the try block covers a missing clipboard object.
        navigator.clipboard.writeText(value).catch(function(){});
    } catch (e) {
    }
});
// clang-format on

// clang-format off
EM_JS(int, calc_open_address, (const char* address), {
    try {
        window.open(UTF8ToString(address), "_blank", "noopener,noreferrer");
        /* With "noopener" browsers answer null even when the tab opened. */
        return 1;
    } catch (e) {
        // Only a thrown exception counts as failure, so a silently blocked tab still reports 1.
        return 0;
    }
});
// clang-format on

// A vibration pattern: milliseconds on, off, on, ... (at most four).
// clang-format off
EM_JS(void, calc_vibrate, (int on1, int off1, int on2, int off2), {
    try {
        if (!navigator.vibrate) return;
        navigator.vibrate(
            [ on1, off1, on2, off2 ].filter((v, i, all) => all.slice(i).some((w) => w > 0)));
    } catch (e) {
    }
});
// clang-format on

}  // namespace

namespace host {

void WebFeedbackDevice::play(const core::Feedback& feedback) {
    using core::Feedback;
    switch (feedback.kind) {
        // Trailing zeros are filtered out before the browser sees the pattern: 5, 0, 0, 0 becomes
        // [5], one pulse of 5 ms.
        case Feedback::Kind::selection: calc_vibrate(5, 0, 0, 0); break;
        case Feedback::Kind::impact:
            switch (feedback.impact) {
                case core::ImpactStyle::light: calc_vibrate(10, 0, 0, 0); break;
                case core::ImpactStyle::medium: calc_vibrate(15, 0, 0, 0); break;
                case core::ImpactStyle::heavy: calc_vibrate(25, 0, 0, 0); break;
            }
            break;
        case Feedback::Kind::notification:
            switch (feedback.notification) {
                // Two 10 ms pulses with 60 ms between them; the last 0 is dropped.
                case core::NotificationFeedbackType::success: calc_vibrate(10, 60, 10, 0); break;
                case core::NotificationFeedbackType::warning: calc_vibrate(20, 60, 20, 0); break;
                case core::NotificationFeedbackType::error: calc_vibrate(30, 60, 30, 60); break;
            }
            break;
    }
}

void WebPasteboard::setText(std::string text) {
    // The browser gets the text before the move empties it. text_ is set whatever the browser
    // answers, so text() returns it at once.
    calc_clipboard_write(text.c_str());
    text_ = std::move(text);
}

bool WebAddressOpener::launch(const std::string& address, Completion completion) {
    bool opened = calc_open_address(address.c_str()) != 0;
    if (!opened) hostLog().error("The browser refused to open %{public}s", address);
    // The completion is handed over before launch returns, with the same result.
    complete(std::move(completion), opened);
    return opened;
}

bool WebAddressOpener::hasHandler(std::string_view scheme) const {
    return scheme == "http" || scheme == "https" || scheme == "mailto";
}

}  // namespace host
