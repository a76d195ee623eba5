/*
 * Runs the lesson that teaches editing a number. An equals press schedules it, a run-loop block
 * shows the overlay and the tap hint, and a number edit or key press ends it. At most one lesson
 * is pending and one current, and once hasEditedNumber is set no further lesson starts.
 */
#include "app/shell/Tutorial.h"

#include <algorithm>

#include "app/shell/System.h"
#include "app/shell/TutorialMessage.h"
#include "platform/core/Date.h"
#include "platform/core/StringTable.h"

namespace calc {

std::shared_ptr<Tutorial> Tutorial::make(TutorialState state) {
    return std::make_shared<Tutorial>(core::Passkey<Tutorial>{}, state);
}

Tutorial::Tutorial(core::Passkey<Tutorial>, TutorialState state) : state_(state) {}

Tutorial::~Tutorial() {
    if (pendingLesson_) pendingLesson_->cancel();
}

void Tutorial::equalsPressed(System& system) {
    scheduleLesson(system);
}

// The edit is marked before the lesson ends because endLesson schedules again, and the flag is
// what stops that block from starting another lesson.
void Tutorial::numberEdited(System& system) {
    markEdited();
    if (currentLesson_) endLesson(system);
}

void Tutorial::keyPressed(System& system) {
    if (!currentLesson_) return;
    markEdited();
    endLesson(system);
}

void Tutorial::scheduleLesson(System& system) {
    if (currentLesson_) return;
    const double sinceLast = core::Date::now().secondsSinceReferenceDate() - lastLessonEndTime_;
    // With a gap of 10 and 4 seconds gone the wait is 6; once the gap has passed it is 0, never
    // negative.
    const double wait = std::max(0.0, kLessonGap - sinceLast);
    // The system is the controller that owns this tutorial, so it outlives the pending block;
    // the destructor cancels it.
    System* target = &system;
    std::weak_ptr<Tutorial> weak = weak_from_this();
    // Repeated equals presses replace the waiting block instead of adding more.
    if (pendingLesson_) pendingLesson_->cancel();
    pendingLesson_ = core::RunLoop::main().asyncAfter(wait, [weak, target] {
        auto self = weak.lock();
        if (!self) return;
        self->pendingLesson_.reset();
        // Tested again here because the user may have edited a number during the wait.
        if (!self->currentLesson_ && !self->state_.hasEditedNumber) self->startLesson(*target);
    });
}

void Tutorial::startLesson(System& system) {
    auto overlay = TutorialMessage::make(core::localized(kMessageKey));
    currentLesson_ = Lesson{LessonType::editNumber, overlay};
    system.presentOverlay(overlay);
    system.setReadoutTapHint(true);
}

void Tutorial::endLesson(System& system) {
    system.setReadoutTapHint(false);
    std::shared_ptr<TutorialMessage> overlay = currentLesson_->overlay;
    std::weak_ptr<TutorialMessage> weakOverlay = overlay;
    ui::View::animate(
        kFadeOutDuration, [&overlay] { overlay->setAlpha(0); },
        [weakOverlay](bool) {
            if (auto gone = weakOverlay.lock()) gone->removeFromSuperview();
        });
    // Cleared, and the end time stored, before scheduling: scheduleLesson returns early while a
    // lesson is current and measures its wait from that time.
    currentLesson_.reset();
    lastLessonEndTime_ = core::Date::now().secondsSinceReferenceDate();
    scheduleLesson(system);
}

void Tutorial::markEdited() {
    // Listeners hear of the first edit only; later ones change nothing.
    if (state_.hasEditedNumber) return;
    state_.hasEditedNumber = true;
    if (onStateChanged) onStateChanged(state_);
}

}  // namespace calc
