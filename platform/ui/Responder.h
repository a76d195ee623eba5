#pragma once

// The responder chain shared by views, view controllers and the window: hardware key presses
// and edit commands (Copy) go to the first responder and travel along nextResponder() until
// one handles them. Which responder is first is kept by the window.

#include <memory>
#include <vector>

#include "platform/ui/KeyPress.h"

namespace ui {

enum class EditAction { copy, cut, paste, selectAll };

class Responder : public std::enable_shared_from_this<Responder> {
public:
    Responder() = default;
    Responder(const Responder&) = delete;
    Responder& operator=(const Responder&) = delete;
    virtual ~Responder() = default;

    virtual Responder* nextResponder() const { return nullptr; }

    virtual bool canBecomeFirstResponder() const { return false; }
    bool becomeFirstResponder();
    bool resignFirstResponder();
    bool isFirstResponder() const;

    // Hardware keys. Answer true when the presses were handled; otherwise they go on to the next
    // responder.
    virtual bool pressesBegan(const std::vector<Press>& presses);
    virtual bool pressesEnded(const std::vector<Press>& presses);

    // Edit commands, as the edit menu offers them.
    virtual bool canPerformAction(EditAction action) const;
    virtual void performAction(EditAction action);

    // This object as a T (which it must be), for closures that hold it weakly.
    template <typename T>
    std::shared_ptr<T> sharedAs() {
        return std::static_pointer_cast<T>(shared_from_this());
    }
    template <typename T>
    std::weak_ptr<T> weakAs() {
        auto self = weak_from_this().lock();
        return self ? std::weak_ptr<T>(std::static_pointer_cast<T>(self)) : std::weak_ptr<T>();
    }

protected:
    // The window that keeps the first responder for this responder, if any.
    virtual class Window* responderWindow() const { return nullptr; }
};

}  // namespace ui
