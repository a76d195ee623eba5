#pragma once

// The settings sheet: a navigation container with one page (SettingsView) under a bar that
// shows the app's name and a close item. It is made afresh for each opening from a snapshot of
// the settings. Choosing another skin closes the sheet and then reports the theme id; the sound
// switch reports at once and the sheet stays open. The close item (or Escape) only closes.
// Keeping the content clear of the bar and the side safe areas is its job (the layout record).

#include <functional>
#include <memory>
#include <string>

#include "app/shell/SettingsView.h"
#include "platform/core/Passkey.h"
#include "platform/ui/NavigationController.h"

namespace calc {

class SettingsViewController : public ui::NavigationController {
public:
    static std::shared_ptr<SettingsViewController> make(SettingsContentView::Values values);
    explicit SettingsViewController(core::Passkey<SettingsViewController>) {}

    // After the sheet has closed.
    std::function<void(const std::string& themeId)> onThemeSelected;
    std::function<void(bool isOn)> onPlaySoundAndMusicChanged;

    const std::shared_ptr<SettingsView>& settingsView() const { return settingsView_; }

    // The close item: dismisses the sheet, nothing else.
    void closeTapped();

    void viewDidLayoutSubviews() override;

private:
    void setUpPage(SettingsContentView::Values values);

    std::shared_ptr<SettingsView> settingsView_;
};

}  // namespace calc
