#pragma once

// The three feedback generators the app and its controls use: impact (a tap of a style),
// notification (success, warning, error) and selection (a tick as a choice changes). Each is a
// small value that forwards to the process-wide FeedbackDevice; creating one costs nothing.

#include "platform/core/FeedbackDevice.h"

namespace core {

class ImpactFeedbackGenerator {
public:
    explicit ImpactFeedbackGenerator(ImpactStyle style = ImpactStyle::medium) : style_(style) {}
    ImpactStyle style() const { return style_; }
    void prepare() const { FeedbackDevice::shared()->prepare(Feedback::impactOf(style_)); }
    void impactOccurred() const { FeedbackDevice::shared()->play(Feedback::impactOf(style_)); }

private:
    ImpactStyle style_;
};

class NotificationFeedbackGenerator {
public:
    // Readies the hardware for a notification of any type.
    void prepare() const {
        FeedbackDevice::shared()->prepare(
            Feedback::notificationOf(NotificationFeedbackType::success));
    }
    void notificationOccurred(NotificationFeedbackType type) const {
        FeedbackDevice::shared()->play(Feedback::notificationOf(type));
    }
};

class SelectionFeedbackGenerator {
public:
    void prepare() const { FeedbackDevice::shared()->prepare(Feedback::selection()); }
    void selectionChanged() const { FeedbackDevice::shared()->play(Feedback::selection()); }
};

}  // namespace core
