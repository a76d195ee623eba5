#pragma once

// The one-lesson tutorial: after a result it asks the user to tap a number to fix it, with the
// readout's pulsing hint, until they edit a number once (or press any key while it shows). It
// owns the lesson and its timing; the overlay and the hint are shown through System, and saving
// its progress is left to the owner through onStateChanged.

#include <functional>
#include <memory>
#include <optional>

#include "app/shell/TutorialState.h"
#include "platform/core/Passkey.h"
#include "platform/core/RunLoop.h"

namespace calc {

class System;
class TutorialMessage;

class Tutorial : public std::enable_shared_from_this<Tutorial> {
public:
    enum class LessonType { editNumber };

    struct Lesson {
        LessonType type = LessonType::editNumber;
        std::shared_ptr<TutorialMessage> overlay;
    };

    // Seconds between the end of a lesson and the start of the next.
    static constexpr double kLessonGap = 2;
    // Seconds the overlay takes to fade out.
    static constexpr double kFadeOutDuration = 0.5;
    // String table key of the lesson's message.
    static constexpr const char* kMessageKey = "tap_to_fix";

    static std::shared_ptr<Tutorial> make(TutorialState state);
    Tutorial(core::Passkey<Tutorial>, TutorialState state);

    // Called with the new progress whenever it changes (the owner stores and saves it).
    std::function<void(TutorialState)> onStateChanged;

    // Events from the default state. The system must outlive this tutorial: a lesson may start
    // on it later.
    void equalsPressed(System& system);
    void numberEdited(System& system);
    void keyPressed(System& system);

    const TutorialState& state() const { return state_; }
    bool hasEditedNumber() const { return state_.hasEditedNumber; }
    const std::optional<Lesson>& currentLesson() const { return currentLesson_; }
    // Seconds since 1 January 2001 (core::Date); 0, the reference date itself, before any lesson.
    double lastLessonEndTime() const { return lastLessonEndTime_; }

    ~Tutorial();
    Tutorial(const Tutorial&) = delete;
    Tutorial& operator=(const Tutorial&) = delete;

private:
    void scheduleLesson(System& system);
    void startLesson(System& system);
    void endLesson(System& system);
    void markEdited();

    std::optional<Lesson> currentLesson_;
    double lastLessonEndTime_ = 0;
    TutorialState state_;
    core::WorkItemPtr pendingLesson_;
};

}  // namespace calc
