#pragma once

// Recognizes one or more quick taps of one finger at about the same place. It fails when the
// finger moves more than allowableMovement from where it went down, when a further touch joins,
// or when the next tap of a multi-tap does not start within kMaximumTapInterval.

#include "platform/core/RunLoop.h"
#include "platform/ui/GestureRecognizer.h"

namespace ui {

class TapGestureRecognizer : public GestureRecognizer {
public:
    static constexpr double kMaximumTapInterval = 0.35;

    using GestureRecognizer::GestureRecognizer;

    int numberOfTapsRequired = 1;
    int numberOfTouchesRequired = 1;
    double allowableMovement = 10;

    bool isDiscrete() const override { return true; }

protected:
    void touchesBegan(const std::vector<Touch>& touches) override;
    void touchesMoved(const std::vector<Touch>& touches) override;
    void touchesEnded(const std::vector<Touch>& touches) override;
    void touchesCancelled(const std::vector<Touch>& touches) override;
    void didReset() override;

private:
    int taps_ = 0;
    Point tapStart_;
    core::WorkItemPtr nextTapTimeout_;
};

}  // namespace ui
