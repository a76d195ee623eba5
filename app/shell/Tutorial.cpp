#include "app/shell/Tutorial.h"

#include "app/shell/System.h"
#include "app/shell/TutorialMessage.h"

namespace calc {

std::shared_ptr<Tutorial> Tutorial::make(TutorialState state) {
    return std::make_shared<Tutorial>(state);
}

Tutorial::Tutorial(TutorialState state) : state_(state) {}

void Tutorial::equalsPressed(System& /*system*/) {}
void Tutorial::numberEdited(System& /*system*/) {}
void Tutorial::keyPressed(System& /*system*/) {}
void Tutorial::scheduleLesson(System& /*system*/) {}
void Tutorial::startLesson(System& /*system*/) {}
void Tutorial::endLesson(System& /*system*/) {}
void Tutorial::markEdited() {}

}  // namespace calc
