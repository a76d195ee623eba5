#pragma once

// The settings sheet's page: a black view holding the scrolling content and the layout record
// shared with it. It passes the content's choices on through its own callbacks, which its
// container sets.

#include <functional>
#include <memory>
#include <string>

#include "app/shell/SettingsContentView.h"
#include "app/shell/SettingsLayout.h"
#include "platform/core/Passkey.h"

namespace calc {

class SettingsView : public ui::View {
public:
    static std::shared_ptr<SettingsView> make(SettingsContentView::Values values);
    explicit SettingsView(core::Passkey<SettingsView>) {}

    std::function<void(bool isOn)> onPlaySoundAndMusicChanged;
    std::function<void(const std::string& themeId)> onThemeSelected;
    std::function<void()> onGuideSelected;

    const std::shared_ptr<SettingsContentView>& content() const { return content_; }
    const std::shared_ptr<SettingsLayout>& layout() const { return layout_; }

    void layoutSubviews() override;

private:
    std::shared_ptr<SettingsLayout> layout_ = std::make_shared<SettingsLayout>();
    std::shared_ptr<SettingsContentView> content_;
};

}  // namespace calc
