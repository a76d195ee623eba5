#pragma once

// Recognizes fingers held still: it begins after minimumPressDuration (0.5 s, the platform
// default) if they have not moved more than allowableMovement, then reports changed on every
// move and ends when they lift. Lifting or moving too far before that makes it fail. The wait
// is a run-loop delay, so it follows virtual time in tests.

#include "platform/core/RunLoop.h"
#include "platform/ui/GestureRecognizer.h"

namespace ui {

class LongPressGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;

    static constexpr double kDefaultMinimumPressDuration = 0.5;

    double minimumPressDuration = kDefaultMinimumPressDuration;
    double allowableMovement = 10;
    int numberOfTouchesRequired = 1;

protected:
    void touchesBegan(const std::vector<Touch>& touches) override;
    void touchesMoved(const std::vector<Touch>& touches) override;
    void touchesEnded(const std::vector<Touch>& touches) override;
    void touchesCancelled(const std::vector<Touch>& touches) override;
    void didReset() override;

private:
    void stopTimer();

    Point start_;
    core::WorkItemPtr timer_;
};

}  // namespace ui
