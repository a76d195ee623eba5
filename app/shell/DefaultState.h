#pragma once

// Normal use: taps pop characters, drags tilt the stage (through its own CameraController),
// a long press on the shown number offers Copy (and Paste while the clipboard holds a number),
// and result, edit and key events go on to a
// running tutorial. On entering and on each return to the foreground it considers a review
// request and, from the sixth session on, offers a cross-promotion notice. A new one is made
// for every return to normal use; it never comes back once exited.

#include <memory>

#include "app/display/CameraController.h"
#include "app/shell/PersistentState.h"
#include "app/shell/State.h"
#include "platform/ui/EditMenuInteraction.h"

namespace calc {

class DefaultState : public State {
public:
    static constexpr double kRatingDelay = 5;
    static constexpr double kNotificationDelay = 1.1;
    static constexpr std::int64_t kNotificationMinimumSessions = 6;
    // The edit menu's item titles.
    static constexpr const char* kCopyKey = "edit_copy";
    static constexpr const char* kPasteKey = "edit_paste";

    explicit DefaultState(std::shared_ptr<PersistentState> persistentState)
        : persistentState(std::move(persistentState)) {}

    void enter(System& system) override;
    void exit(System& system) override;
    std::optional<StateTransition> tapped(const ui::TapGestureRecognizer& gesture,
                                          System& system) override;
    std::optional<StateTransition> panBegan(const ui::PanGestureRecognizer& gesture,
                                            System& system) override;
    std::optional<StateTransition> panChanged(const ui::PanGestureRecognizer& gesture,
                                              System& system) override;
    std::optional<StateTransition> panEnded(const ui::PanGestureRecognizer& gesture,
                                            System& system) override;
    std::optional<StateTransition> longPressed(const ui::LongPressGestureRecognizer& gesture,
                                               System& system) override;
    std::optional<StateTransition> willEnterForeground(System& system) override;
    std::optional<StateTransition> equalsPressed(System& system) override;
    std::optional<StateTransition> numberEdited(System& system) override;
    std::optional<StateTransition> keyPressed(System& system) override;

    CameraController cameraController;
    std::shared_ptr<PersistentState> persistentState;
    bool hasExited = false;
    std::shared_ptr<ui::EditMenuInteraction> editMenuInteraction;

private:
    // What entering and returning to the foreground share: the review request and the notice.
    void considerPrompts(System& system);
    void checkNotifications(System& system);
};

}  // namespace calc
