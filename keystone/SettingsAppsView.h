#pragma once

// The maker's other apps, as the settings list them: three columns of icons (64 by 64) with
// the app's name below. An app already installed (its address scheme has a handler) is drawn
// faded; a tap opens it, or its store page when it is not installed. Which apps, their names
// and icons come from the maker's configuration.

#include <memory>
#include <string>
#include <vector>

#include "keystone/MakerConfiguration.h"
#include "platform/core/Passkey.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace keystone {

class SettingsAppsView : public ui::View {
public:
    static constexpr int kColumns = 3;
    static constexpr double kIconSide = 64;
    static constexpr double kNameSpacing = 8;
    static constexpr double kRowSpacing = 24;
    static constexpr double kInstalledAlpha = 0.4;

    // One app of the block.
    class Entry : public ui::View {
    public:
        Entry(std::string key, const MakerApp& app, bool isInstalled);
        const std::string& key() const { return key_; }
        bool isInstalled() const { return isInstalled_; }
        const std::shared_ptr<ui::ImageView>& icon() const { return icon_; }
        const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
        double height() const;
        void layoutSubviews() override;

    private:
        std::string key_;
        bool isInstalled_;
        std::shared_ptr<ui::ImageView> icon_;
        std::shared_ptr<ui::Label> nameLabel_;
    };

    // sourceKey is the configuration key of the app showing the block (left out of it).
    static std::shared_ptr<SettingsAppsView> make(std::string sourceKey,
                                                  const MakerConfiguration& configuration);
    SettingsAppsView(core::Passkey<SettingsAppsView>, std::string sourceKey)
        : sourceKey_(std::move(sourceKey)) {}

    const std::vector<std::shared_ptr<Entry>>& entries() const { return entries_; }

    ui::Size intrinsicContentSize() const override;
    void layoutSubviews() override;

private:
    void build(const MakerConfiguration& configuration);

    std::string sourceKey_;
    std::vector<std::shared_ptr<Entry>> entries_;
};

}  // namespace keystone
