#pragma once

// The settings sheet's scrolling content, on black: the skins row, the app's own settings (the
// sound switch and the quick guide) and the maker's support rows, each under its section title,
// then the maker's other apps and the about footer. It is a snapshot of the
// values it was made with; only the sound switch and the layout record change it while shown.
// What a choice means is left to the owner through the callbacks.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/shell/SettingsLayout.h"
#include "keystone/SettingsAboutView.h"
#include "keystone/SettingsAppsView.h"
#include "keystone/SettingsRows.h"
#include "keystone/SettingsSkinPicker.h"
#include "keystone/SettingsSupportView.h"
#include "keystone/ThemeInfo.h"
#include "platform/core/Passkey.h"
#include "platform/ui/ScrollView.h"

namespace calc {

class SettingsContentView : public ui::View {
public:
    // The keys of the app's table the sheet shows, and its own picture.
    static constexpr const char* kStringKeys[] = {"Skins",       "Settings", "Sound & Music",
                                                  "Quick Guide", "Support",  "!Zestry Apps"};
    static constexpr std::string_view kSoundIconName = "menu-icon-sound";

    // Each side of the column, inside the side safe areas.
    static constexpr double kSidePadding = 12;
    // Below the apps block and below the footer.
    static constexpr double kAppsBottomPadding = 32;
    static constexpr double kAboutBottomPadding = 50;

    struct Values {
        std::string currentThemeId;
        std::vector<keystone::ThemeInfo> themeInfos;
        int sessionCount = 0;
        bool playSoundAndMusic = true;
    };

    static std::shared_ptr<SettingsContentView> make(Values values,
                                                     std::shared_ptr<SettingsLayout> layout);
    SettingsContentView(core::Passkey<SettingsContentView>, Values values,
                        std::shared_ptr<SettingsLayout> layout);

    // A skin other than the worn one was chosen.
    std::function<void(const std::string& themeId)> onThemeSelected;
    // The sound switch was turned (not called for its start value).
    std::function<void(bool isOn)> onPlaySoundAndMusicChanged;
    std::function<void()> onGuideSelected;

    const Values& values() const { return values_; }
    bool playSoundAndMusic() const { return playSoundAndMusic_; }
    const std::shared_ptr<ui::ScrollView>& scrollView() const { return scroll_; }
    const std::shared_ptr<keystone::SettingsSkinPicker>& skinPicker() const { return skinPicker_; }
    const std::shared_ptr<keystone::SettingsToggleRow>& soundRow() const { return soundRow_; }
    const std::shared_ptr<keystone::SettingsRow>& guideRow() const { return guideRow_; }
    const std::shared_ptr<keystone::SettingsSupportView>& supportView() const {
        return supportView_;
    }
    const std::shared_ptr<keystone::SettingsAppsView>& appsView() const { return appsView_; }
    const std::shared_ptr<keystone::SettingsAboutView>& aboutView() const { return aboutView_; }

    void layoutSubviews() override;

private:
    void build();

    Values values_;
    bool playSoundAndMusic_;
    std::shared_ptr<SettingsLayout> layout_;
    std::shared_ptr<ui::ScrollView> scroll_;
    struct Item {
        std::shared_ptr<ui::View> view;
        double bottomPadding = 0;
    };
    // Top to bottom; the skins row runs to the screen's edges, the rest keeps the padding.
    std::vector<Item> column_;
    std::shared_ptr<keystone::SettingsSkinPicker> skinPicker_;
    std::shared_ptr<keystone::SettingsToggleRow> soundRow_;
    std::shared_ptr<keystone::SettingsRow> guideRow_;
    std::shared_ptr<keystone::SettingsSupportView> supportView_;
    std::shared_ptr<keystone::SettingsAppsView> appsView_;
    std::shared_ptr<keystone::SettingsAboutView> aboutView_;
};

}  // namespace calc
