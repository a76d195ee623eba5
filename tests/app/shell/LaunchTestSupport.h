#pragma once

// For the launch sequence's and the tutorial's tests: a fake System that also puts presented
// overlays on a screen view, and a bundle that is the built one with or without the intro video.

#include <filesystem>
#include <memory>
#include <vector>

#include "platform/core/Bundle.h"
#include "platform/core/Resources.h"
#include "platform/ui/View.h"
#include "tests/app/shell/FakeSystem.h"
#include "tests/support/TempFolder.h"

namespace calc::test {

class OverlaySystem : public FakeSystem {
public:
    std::shared_ptr<ui::View> screen = std::make_shared<ui::View>(ui::Rect{0, 0, 390, 844});
    std::vector<std::shared_ptr<ui::View>> overlays;

    void presentOverlay(std::shared_ptr<ui::View> view) override {
        FakeSystem::presentOverlay(view);
        view->setFrame(screen->bounds());
        screen->addSubview(view);
        overlays.push_back(std::move(view));
    }
};

// The built bundle, entry by entry, with `video` (if any) as the intro video in place of the
// built one; the main bundle while it lives.
class IntroBundle {
public:
    explicit IntroBundle(const std::filesystem::path* video) {
        namespace fs = std::filesystem;
        for (const auto& entry : fs::directory_iterator(core::resourcesDirectory())) {
            if (entry.path().filename() == "FirstLaunchIntro.mp4") continue;
            fs::create_symlink(entry.path(), folder_.path() / entry.path().filename());
        }
        if (video) fs::copy_file(*video, folder_.path() / "FirstLaunchIntro.mp4");
        scoped_ = std::make_unique<core::ScopedMainBundle>(
            std::make_shared<const core::Bundle>(folder_.path()));
    }

private:
    ::test::TempFolder folder_;
    std::unique_ptr<core::ScopedMainBundle> scoped_;
};

}  // namespace calc::test
