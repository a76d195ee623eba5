/*
 * Checks that the feedback generators turn their calls into named events on the device installed
 * for the process. One test installs a recording device and compares its event list; the other
 * installs the logging device and reads the captured log. Both install the device through a scope
 * object, so it has to be in place before the first generator call.
 */
#include <gtest/gtest.h>

#include "platform/core/FeedbackGenerators.h"
#include "platform/core/Log.h"

namespace core {
namespace {

TEST(FeedbackGenerators, ForwardToTheProcessDevice) {
    auto device = std::make_shared<RecordingFeedbackDevice>();
    ImpactFeedbackGenerator light(ImpactStyle::light);  // created before the device is installed
    ScopedFeedbackDevice scope(device);
    ImpactFeedbackGenerator medium(ImpactStyle::medium);
    NotificationFeedbackGenerator notification;
    SelectionFeedbackGenerator selection;

    light.prepare();
    // Events from this older generator still reach the new device, so the device is looked up per
    // call, not kept from construction.
    light.impactOccurred();
    medium.impactOccurred();
    notification.prepare();
    notification.notificationOccurred(NotificationFeedbackType::warning);
    notification.notificationOccurred(NotificationFeedbackType::success);
    notification.notificationOccurred(NotificationFeedbackType::error);
    selection.prepare();
    selection.selectionChanged();

    EXPECT_EQ(device->events,
              (std::vector<std::string>{"prepare impact.light", "impact.light", "impact.medium",
                                        "prepare notification", "notification.warning",
                                        "notification.success", "notification.error",
                                        "prepare selection", "selection"}));
    // played() leaves out the three prepare entries: nine events, six played.
    EXPECT_EQ(device->played(), (std::vector<std::string>{
                                    "impact.light", "impact.medium", "notification.warning",
                                    "notification.success", "notification.error", "selection"}));
}

TEST(FeedbackGenerators, NativeDeviceOnlyLogsAtDebugLevel) {
    ScopedFeedbackDevice scope(std::make_shared<LoggingFeedbackDevice>());
    LogCapture capture;
    ImpactFeedbackGenerator(ImpactStyle::heavy).impactOccurred();
    SelectionFeedbackGenerator().prepare();
    EXPECT_EQ(capture.messages("", LogLevel::debug),
              (std::vector<std::string>{"Feedback impact.heavy", "Prepare feedback selection"}));
    // Counting the records of all levels shows that nothing was logged above debug either.
    EXPECT_EQ(capture.records().size(), 2u);
}

}  // namespace
}  // namespace core
