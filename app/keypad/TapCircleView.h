#pragma once

// The readout's tap hint: a 55-point view drawing a white ring over a black one, centred, so it
// reads on light and dark stages alike. It clips its contents and takes no touches; placing it
// and making it pulse is the readout's job.

#include "platform/ui/View.h"

namespace calc {

class TapCircleView : public ui::View {
public:
    static constexpr double kSide = 55;
    static constexpr double kRadius = (kSide - 6) / 2;
    static constexpr double kOuterLineWidth = 5;
    static constexpr double kInnerLineWidth = 3;

    TapCircleView();

    void drawContent(ui::DisplayContext& context) const override;
};

}  // namespace calc
