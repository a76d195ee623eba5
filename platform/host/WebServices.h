#pragma once

// The browser's stand-ins for the desktop services, installed by the web host.
// WebPasteboard writes through the asynchronous clipboard API and reads what it last knew: its
// own writes and the text of the page's paste events (a synchronous read of the clipboard is
// not allowed to pages). WebAddressOpener opens http, https and mailto addresses (the only
// schemes it has a handler for; the base class refuses the rest) in a new tab or the mail
// program, through window.open with no opener: the address is one argument, never code.
// WebFeedbackDevice turns taps and buzzes into short vibrations where the browser has the
// vibration API (phones), and does nothing elsewhere.

#include <optional>
#include <string>

#include "platform/core/AddressOpener.h"
#include "platform/core/FeedbackDevice.h"
#include "platform/core/Pasteboard.h"

namespace host {

class WebPasteboard : public core::Pasteboard {
public:
    std::optional<std::string> text() const override { return text_; }
    void setText(std::string text) override;
    // What a paste event carried.
    void didReceivePaste(std::string text) { text_ = std::move(text); }

private:
    std::optional<std::string> text_;
};

class WebAddressOpener : public core::AddressOpener {
protected:
    bool launch(const std::string& address, Completion completion) override;
    bool hasHandler(std::string_view scheme) const override;
};

class WebFeedbackDevice : public core::FeedbackDevice {
public:
    void prepare(const core::Feedback&) override {}
    void play(const core::Feedback& feedback) override;
};

}  // namespace host
