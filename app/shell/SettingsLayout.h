#pragma once

// Measurements of the settings sheet's container that its scrolling content needs: how far the
// navigation bar reaches into the page and the page's side safe-area insets. A field is written
// only when its value changes, and only then is the content told (onChanged), so a layout pass
// with unchanged measurements costs the content nothing.

#include <functional>

namespace calc {

class SettingsLayout {
public:
    double topContentPadding() const { return topContentPadding_; }
    double leadingSafeAreaInset() const { return leadingSafeAreaInset_; }
    double trailingSafeAreaInset() const { return trailingSafeAreaInset_; }

    // Each answers whether the value changed (and onChanged ran).
    bool setTopContentPadding(double value) { return update(topContentPadding_, value); }
    bool setLeadingSafeAreaInset(double value) { return update(leadingSafeAreaInset_, value); }
    bool setTrailingSafeAreaInset(double value) { return update(trailingSafeAreaInset_, value); }

    std::function<void()> onChanged;

private:
    bool update(double& field, double value) {
        if (field == value) return false;
        field = value;
        if (onChanged) onChanged();
        return true;
    }

    double topContentPadding_ = 0;
    double leadingSafeAreaInset_ = 0;
    double trailingSafeAreaInset_ = 0;
};

}  // namespace calc
