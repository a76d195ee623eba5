#pragma once

// A container that shows one child controller at a time (the top of its stack) under a
// navigation bar carrying that child's navigation item. The child's view fills the container,
// extending under the bar; its safe area starts below the bar. Pushing and popping switch the
// shown child at once (animated transitions come with the screens that need them). The top
// child decides the status bar and receives hardware keys.

#include <memory>
#include <vector>

#include "platform/ui/NavigationBar.h"
#include "platform/ui/ViewController.h"

namespace ui {

class NavigationController : public ViewController {
public:
    explicit NavigationController(std::shared_ptr<ViewController> root = nullptr);

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return stack_; }
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers,
                            bool animated);
    void pushViewController(std::shared_ptr<ViewController> controller, bool animated);
    std::shared_ptr<ViewController> popViewController(bool animated);
    ViewController* topViewController() const {
        return stack_.empty() ? nullptr : stack_.back().get();
    }

    const std::shared_ptr<NavigationBar>& navigationBar() const { return bar_; }
    bool isNavigationBarHidden() const { return barHidden_; }
    void setNavigationBarHidden(bool hidden);

    // A plain container is named by the screen it shows.
    std::string screenName() const override;

    void loadView() override;
    void viewDidLayoutSubviews() override;

    ViewController* childForStatusBarStyle() const override { return topViewController(); }
    ViewController* childForStatusBarHidden() const override { return topViewController(); }
    ViewController* childForHomeIndicatorAutoHidden() const override { return topViewController(); }
    ViewController* childForKeyInput() const override { return topViewController(); }

private:
    void showTop();

    std::vector<std::shared_ptr<ViewController>> stack_;
    std::shared_ptr<NavigationBar> bar_;
    bool barHidden_ = false;
    ViewController* shown_ = nullptr;
};

}  // namespace ui
