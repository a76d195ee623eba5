#pragma once

// A view that shows a picture placed by a content mode; template pictures are drawn in the
// view's tint colour. Its natural size is the picture's size in points. It takes no touches by
// default. contentRect() is the placement rule on its own, for layout code and tests.

#include <memory>

#include "platform/ui/Image.h"
#include "platform/ui/View.h"

namespace ui {

enum class ContentMode {
    scaleToFill,
    scaleAspectFit,
    scaleAspectFill,
    center,
    top,
    bottom,
    left,
    right,
    topLeft,
    topRight,
    bottomLeft,
    bottomRight,
};

// Where a picture of `imageSize` points is drawn inside `bounds`.
Rect contentRect(ContentMode mode, const Rect& bounds, Size imageSize);

class ImageView : public View {
public:
    ImageView();
    explicit ImageView(std::shared_ptr<const Image> image);

    const std::shared_ptr<const Image>& image() const { return image_; }
    void setImage(std::shared_ptr<const Image> image);
    ContentMode contentMode() const { return contentMode_; }
    void setContentMode(ContentMode mode) { contentMode_ = mode; }

    Size intrinsicContentSize() const override;
    Size sizeThatFits(Size size) const override;
    void drawContent(DisplayContext& context) const override;

private:
    std::shared_ptr<const Image> image_;
    ContentMode contentMode_ = ContentMode::scaleToFill;
};

}  // namespace ui
