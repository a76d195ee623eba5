/*
 * Names each feedback as text and holds the process-wide device that receives it. The device slot
 * starts empty and is filled with a logging device at the first request, so no set-up call is
 * needed.
 */
#include "platform/core/FeedbackDevice.h"

#include <utility>

#include "platform/core/Log.h"

namespace core {
namespace {

std::shared_ptr<FeedbackDevice>& sharedDevice() {
    static std::shared_ptr<FeedbackDevice> device;
    return device;
}

}  // namespace

// Each listed enumerator returns directly; the breaks and the final "unknown" serve only values
// outside the enumerations.
std::string Feedback::name() const {
    switch (kind) {
        case Kind::impact:
            switch (impact) {
                case ImpactStyle::light: return "impact.light";
                case ImpactStyle::medium: return "impact.medium";
                case ImpactStyle::heavy: return "impact.heavy";
            }
            break;
        case Kind::notification:
            switch (notification) {
                case NotificationFeedbackType::success: return "notification.success";
                case NotificationFeedbackType::warning: return "notification.warning";
                case NotificationFeedbackType::error: return "notification.error";
            }
            break;
        case Kind::selection: return "selection";
    }
    return "unknown";
}

// The notification generator prepares with success as a filler type, which must not show in the
// text.
std::string Feedback::preparationName() const {
    return kind == Kind::notification ? "notification" : name();
}

// The caller shares ownership, so a device replaced during a call lives until that call ends.
std::shared_ptr<FeedbackDevice> FeedbackDevice::shared() {
    auto& device = sharedDevice();
    if (!device) device = std::make_shared<LoggingFeedbackDevice>();
    return device;
}

// The answer is null when no device has been made or installed yet; installing that null again
// brings back the logging default.
std::shared_ptr<FeedbackDevice> FeedbackDevice::setShared(std::shared_ptr<FeedbackDevice> device) {
    return std::exchange(sharedDevice(), std::move(device));
}

void LoggingFeedbackDevice::prepare(const Feedback& feedback) {
    defaultLog().debug("Prepare feedback %{public}s", feedback.preparationName());
}

void LoggingFeedbackDevice::play(const Feedback& feedback) {
    defaultLog().debug("Feedback %{public}s", feedback.name());
}

// Relies on the "prepare " prefix that RecordingFeedbackDevice::prepare writes; no feedback name
// begins with it.
std::vector<std::string> RecordingFeedbackDevice::played() const {
    std::vector<std::string> out;
    for (const auto& event : events) {
        if (!event.starts_with("prepare ")) out.push_back(event);
    }
    return out;
}

}  // namespace core
