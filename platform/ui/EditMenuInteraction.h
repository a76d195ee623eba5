#pragma once

// The edit menu of a view: a callout of commands (Copy, and whatever else the responders from
// the view upwards can perform) shown over the window, anchored at a point with its arrow
// pointing at it, light on dark or dark on light. Choosing a command performs it on the first
// responder that can, then closes the menu; a touch anywhere else closes it too.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Geometry.h"
#include "platform/ui/Responder.h"

namespace ui {

class View;

enum class EditMenuArrowDirection { down, up };
// Dark: light text on a dark bar, for light content behind it; light: the reverse.
enum class EditMenuAppearance { dark, light };

class EditMenuInteraction : public std::enable_shared_from_this<EditMenuInteraction> {
public:
    static constexpr double kMenuHeight = 40;
    // How far the arrow reaches out of the bar, and from its tip to the anchor.
    static constexpr double kArrowLength = 8;
    static constexpr double kArrowGap = 4;

    explicit EditMenuInteraction(std::weak_ptr<View> view) : view_(std::move(view)) {}
    ~EditMenuInteraction();

    View* view() const { return view_.lock().get(); }

    // Shows the menu anchored at `point` (the view's coordinates): above it for an arrow
    // pointing down, below for up (or wherever it fits). False when no command is available or
    // the view is not on screen.
    bool presentEditMenu(Point point, EditMenuArrowDirection arrow = EditMenuArrowDirection::down);
    void dismissMenu();
    bool isMenuVisible() const { return menu_ != nullptr; }
    // The menu's commands in order, and its view (the bar with its arrow) while shown.
    const std::vector<EditAction>& menuActions() const { return actions_; }
    View* menuView() const { return menu_.get(); }
    // Performs a command as if its item was chosen.
    bool performMenuAction(EditAction action);

    EditMenuAppearance appearance = EditMenuAppearance::dark;
    // Item titles; the default gives the platform's English ones.
    std::function<std::string(EditAction)> titleForAction;
    std::function<void(EditAction)> onActionPerformed;

    static std::string defaultTitle(EditAction action);

private:
    Responder* targetFor(EditAction action) const;

    std::weak_ptr<View> view_;
    std::shared_ptr<View> menu_;
    std::vector<EditAction> actions_;
};

}  // namespace ui
