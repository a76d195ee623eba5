/*
 * Creates the page's content with the page's own layout record, so that a measurement written
 * through layout() reaches the content, and relays the content's choices. The relays look up the
 * page's callbacks when a choice is made, so the container may set them after make(); they hold
 * the page weakly because it owns the content.
 */
#include "app/shell/SettingsView.h"

namespace calc {

std::shared_ptr<SettingsView> SettingsView::make(SettingsContentView::Values values) {
    auto view = std::make_shared<SettingsView>(core::Passkey<SettingsView>{});
    view->content_ = SettingsContentView::make(std::move(values), view->layout_);
    std::weak_ptr<SettingsView> weak = view;
    view->content_->onThemeSelected = [weak](const std::string& id) {
        auto self = weak.lock();
        if (self && self->onThemeSelected) self->onThemeSelected(id);
    };
    view->content_->onPlaySoundAndMusicChanged = [weak](bool isOn) {
        auto self = weak.lock();
        if (self && self->onPlaySoundAndMusicChanged) self->onPlaySoundAndMusicChanged(isOn);
    };
    view->content_->onGuideSelected = [weak] {
        auto self = weak.lock();
        if (self && self->onGuideSelected) self->onGuideSelected();
    };
    view->addSubview(view->content_);
    return view;
}

void SettingsView::layoutSubviews() {
    content_->setFrame(bounds());
}

}  // namespace calc
