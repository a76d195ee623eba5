#pragma once

// A control that shows a title, a picture and a background picture, each chosen by state
// (normal, highlighted, disabled, selected; a state without its own value shows the normal
// one). Title and picture sit side by side inside the content insets, aligned as asked; the
// background picture fills the button. An empty button is a plain touch target ("a platform
// button filling a view").

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Control.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace ui {

enum class ContentHorizontalAlignment { center, leading, trailing, fill };

class Button : public Control {
public:
    Button();

    void setTitle(std::optional<std::string> title, unsigned state = control_state::kNormal);
    std::optional<std::string> title(unsigned state) const;
    void setTitleColor(std::optional<Color> color, unsigned state = control_state::kNormal);
    std::optional<Color> titleColor(unsigned state) const;
    void setTitleShadowColor(std::optional<Color> color, unsigned state = control_state::kNormal);
    void setImage(std::shared_ptr<const Image> image, unsigned state = control_state::kNormal);
    std::shared_ptr<const Image> image(unsigned state) const;
    void setBackgroundImage(std::shared_ptr<const Image> image,
                            unsigned state = control_state::kNormal);
    std::shared_ptr<const Image> backgroundImage(unsigned state) const;

    // What the current state shows.
    std::optional<std::string> currentTitle() const { return title(state()); }

    const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<ImageView>& backgroundImageView() const { return backgroundView_; }

    EdgeInsets contentEdgeInsets;
    ContentHorizontalAlignment contentHorizontalAlignment = ContentHorizontalAlignment::center;
    void setContentHorizontalAlignment(ContentHorizontalAlignment alignment);

    Size intrinsicContentSize() const override;
    Size sizeThatFits(Size size) const override;
    void layoutSubviews() override;

protected:
    void stateDidChange() override;

private:
    template <typename T>
    static std::optional<T> lookup(const std::map<unsigned, T>& values, unsigned state);
    void refresh();

    std::map<unsigned, std::string> titles_;
    std::map<unsigned, Color> titleColors_;
    std::map<unsigned, Color> titleShadowColors_;
    std::map<unsigned, std::shared_ptr<const Image>> images_;
    std::map<unsigned, std::shared_ptr<const Image>> backgroundImages_;

    std::shared_ptr<ImageView> backgroundView_;
    std::shared_ptr<ImageView> imageView_;
    std::shared_ptr<Label> titleLabel_;
};

}  // namespace ui
