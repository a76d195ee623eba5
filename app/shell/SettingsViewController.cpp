/*
 * Sets up a navigation container around the settings page, wires the page's choices to its own
 * callbacks, and measures the bar for the content. make() has to create the controller before
 * setUpPage(), which needs weak references to it. After a layout pass the bar's lower edge and the
 * side insets go into the layout record, which makes the content lay itself out again when one of
 * them has changed.
 */
#include "app/shell/SettingsViewController.h"

#include <algorithm>

#include "app/shell/CenteredTitleView.h"
#include "keystone/AppInfo.h"

namespace calc {

std::shared_ptr<SettingsViewController> SettingsViewController::make(
    SettingsContentView::Values values) {
    auto controller =
        std::make_shared<SettingsViewController>(core::Passkey<SettingsViewController>{});
    controller->view()->setBackgroundColor(ui::Color::black());
    controller->setUpPage(std::move(values));
    return controller;
}

void SettingsViewController::setUpPage(SettingsContentView::Values values) {
    settingsView_ = SettingsView::make(std::move(values));

    auto page = std::make_shared<ui::ViewController>();
    // Black comes from the container behind the page (see make()).
    page->view()->addSubview(settingsView_);
    page->view()->onLayoutSubviews =
        [weak = std::weak_ptr<SettingsView>(settingsView_)](ui::View& pageView) {
            if (auto view = weak.lock()) view->setFrame(pageView.bounds());
        };

    std::weak_ptr<SettingsViewController> weak = weakAs<SettingsViewController>();
    settingsView_->onThemeSelected = [weak](const std::string& id) {
        auto self = weak.lock();
        if (!self) return;
        // The id is copied into the completion because the reference may be gone by the time the
        // sheet has closed, and the controller is looked up again since the completion holds it
        // only weakly.
        self->dismiss(true, [weak, id] {
            auto closed = weak.lock();
            if (closed && closed->onThemeSelected) closed->onThemeSelected(id);
        });
    };
    settingsView_->onPlaySoundAndMusicChanged = [weak](bool isOn) {
        auto self = weak.lock();
        if (self && self->onPlaySoundAndMusicChanged) self->onPlaySoundAndMusicChanged(isOn);
    };
    settingsView_->onGuideSelected = [] {
        keystone::AppInfo::openGuide(keystone::AppInfo::AppStoreId::calculator);
    };

    std::string title =
        keystone::AppInfo::appName(keystone::AppInfo::AppStoreId::calculator, false);
    ui::NavigationItem& item = page->navigationItem();
    item.setTitle(title);
    item.setTitleView(std::make_shared<CenteredTitleView>(title));
    item.backButtonTitle = "";
    item.setRightBarButtonItem(
        ui::BarButtonItem::system(ui::BarButtonItem::SystemItem::close, [weak] {
            if (auto self = weak.lock()) self->closeTapped();
        }));
    setViewControllers({page}, true);

    // The bar is clear over the top of the content and turns black once content scrolls under
    // it, so the titles below never run into the bar's title.
    settingsView_->content()->scrollView()->onScroll = [weak](ui::ScrollView& scroll) {
        auto self = weak.lock();
        if (!self) return;
        // An offset of 0 or below, as when the content is pulled down past its top, keeps the bar
        // clear.
        bool under = scroll.contentOffset().y > 0;
        self->navigationBar()->setBackgroundColor(under ? ui::Color::black() : ui::Color::clear());
    };
}

void SettingsViewController::closeTapped() {
    dismiss(true);
}

void SettingsViewController::viewDidLayoutSubviews() {
    ui::NavigationController::viewDidLayoutSubviews();
    if (viewControllers().empty()) return;
    ui::View* page = viewControllers().front()->viewIfLoaded();
    if (!page || !settingsView_) return;
    const auto& bar = navigationBar();
    // The bar is measured in the page's coordinates, since the two may not share an origin. If it
    // covers 20 to 64 there, the content's first item starts at 64; a hidden bar or one wholly
    // above the page gives 0.
    ui::Rect barInPage = bar->convert(bar->bounds(), page);
    auto& layout = *settingsView_->layout();
    layout.setTopContentPadding(std::max(0.0, bar->isHidden() ? 0.0 : barInPage.maxY()));
    ui::EdgeInsets safe = page->safeAreaInsets();
    layout.setLeadingSafeAreaInset(safe.left);
    layout.setTrailingSafeAreaInset(safe.right);
}

}  // namespace calc
