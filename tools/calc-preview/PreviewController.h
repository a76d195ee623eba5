#pragma once

// The preview's only screen: the primary view and keypad of one theme wired straight to a
// calculator, without the app's states, intro, tutorial or menu. Keypad and keyboard keys work
// as in the app (sounds and the refusal shake included); equals plays the theme's "equals".

#include <memory>
#include <string>
#include <vector>

#include "app/display/PrimaryView.h"
#include "app/engine/Calculator.h"
#include "app/keypad/KeypadView.h"
#include "app/shell/KeyInput.h"
#include "app/shell/Sounds.h"
#include "platform/ui/ViewController.h"

namespace calc::preview {

class PreviewController : public ui::ViewController {
public:
    explicit PreviewController(std::string themeId) : themeId_(std::move(themeId)) {}

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    bool pressesBegan(const std::vector<ui::Press>& presses) override;
    ui::StatusBarStyle preferredStatusBarStyle() const override {
        return ui::StatusBarStyle::lightContent;
    }
    bool prefersStatusBarHidden() const override { return true; }

    // A key of the keypad or keyboard.
    void handleKey(const KeyInput& input);

    const std::string& themeId() const { return themeId_; }
    const ThemePtr& theme() const { return theme_; }
    const std::shared_ptr<PrimaryView>& primaryView() const { return primaryView_; }
    const std::shared_ptr<KeypadView>& keypad() const { return keypad_; }

private:
    void build();
    void play(const PlayerGroupPtr& group);

    std::string themeId_;
    ThemePtr theme_;
    Calculator calculator_;
    std::shared_ptr<Sounds> sounds_;
    std::shared_ptr<PrimaryView> primaryView_;
    std::shared_ptr<KeypadView> keypad_;
};

}  // namespace calc::preview
