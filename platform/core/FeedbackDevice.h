#pragma once

// Where the feedback generators' taps and buzzes go. The desktop has no haptics, so the native
// device only logs each one at debug level; RecordingFeedbackDevice keeps them for tests. The
// generators (FeedbackGenerators.h) look the process-wide device up at each call, so replacing it
// affects generators that already exist.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/ScopedService.h"

namespace core {

enum class ImpactStyle { light, medium, heavy };
enum class NotificationFeedbackType { success, warning, error };

// One kind of feedback: an impact of a style, a notification of a type, or a selection change.
struct Feedback {
    enum class Kind { impact, notification, selection };
    Kind kind = Kind::selection;
    ImpactStyle impact = ImpactStyle::light;
    NotificationFeedbackType notification = NotificationFeedbackType::success;

    static Feedback impactOf(ImpactStyle style) { return {Kind::impact, style, {}}; }
    static Feedback notificationOf(NotificationFeedbackType type) {
        return {Kind::notification, {}, type};
    }
    static Feedback selection() { return {}; }

    // "impact.light", "impact.medium", "impact.heavy", "notification.success",
    // "notification.warning", "notification.error", "selection".
    std::string name() const;
    // What a prepare() readies: the name, except "notification" for any notification (the type
    // is not known before the notification happens).
    std::string preparationName() const;
};

class FeedbackDevice {
public:
    virtual ~FeedbackDevice() = default;
    // Readies the hardware for feedback expected soon.
    virtual void prepare(const Feedback& feedback) = 0;
    virtual void play(const Feedback& feedback) = 0;

    // The process's device (a LoggingFeedbackDevice until replaced).
    static std::shared_ptr<FeedbackDevice> shared();
    // Installs device (null: a fresh LoggingFeedbackDevice); answers the previous one.
    static std::shared_ptr<FeedbackDevice> setShared(std::shared_ptr<FeedbackDevice> device);
};
using ScopedFeedbackDevice = ScopedService<FeedbackDevice, &FeedbackDevice::setShared>;

// No hardware: logs "Feedback <name>" (and "Prepare feedback <name>") at debug level.
class LoggingFeedbackDevice : public FeedbackDevice {
public:
    void prepare(const Feedback& feedback) override;
    void play(const Feedback& feedback) override;
};

// Keeps every call as text, in order: "prepare impact.light", "impact.light",
// "prepare notification", "notification.warning", "selection", ...
class RecordingFeedbackDevice : public FeedbackDevice {
public:
    void prepare(const Feedback& feedback) override {
        events.push_back("prepare " + feedback.preparationName());
    }
    void play(const Feedback& feedback) override { events.push_back(feedback.name()); }

    // Only the feedback played, without the prepares.
    std::vector<std::string> played() const;

    std::vector<std::string> events;
};

}  // namespace core
