#pragma once

// Recognizes a drag: it begins once the fingers' centroid has moved minimumDistance from
// where they went down, reports changed on every move after that and ends when the last finger
// lifts (failing if it never began). Translation is measured from the touch-down point and can
// be reset; velocity is estimated from the last kVelocityWindow seconds of movement.

#include <deque>

#include "platform/ui/GestureRecognizer.h"

namespace ui {

class PanGestureRecognizer : public GestureRecognizer {
public:
    static constexpr double kVelocityWindow = 0.1;

    using GestureRecognizer::GestureRecognizer;

    int minimumNumberOfTouches = 1;
    int maximumNumberOfTouches = 1000;
    double minimumDistance = 10;

    // Movement in `view`'s coordinate space (window points when null).
    Point translation(const View* view) const;
    void setTranslation(Point translation, const View* view);
    // Points per second in `view`'s coordinate space.
    Point velocity(const View* view) const;

protected:
    void touchesBegan(const std::vector<Touch>& touches) override;
    void touchesMoved(const std::vector<Touch>& touches) override;
    void touchesEnded(const std::vector<Touch>& touches) override;
    void touchesCancelled(const std::vector<Touch>& touches) override;
    void didReset() override;

private:
    struct Sample {
        double time;
        Point location;
    };
    void addSample(double time);
    Point vectorIn(Point windowVector, const View* view) const;
    Point windowVectorFrom(Point vector, const View* view) const;

    Point start_;
    bool hasStart_ = false;
    std::deque<Sample> samples_;
};

}  // namespace ui
