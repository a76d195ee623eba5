#pragma once

// The tutorial's progress as the app remembers it between launches. The tutorial itself (its
// messages and when it ends) lives elsewhere; this value only records that it has been done.

namespace calc {

struct TutorialState {
    // The user has once tapped a number on the readout tape to edit it; the tutorial is over.
    bool hasEditedNumber = false;

    friend bool operator==(const TutorialState&, const TutorialState&) = default;
};

}  // namespace calc
