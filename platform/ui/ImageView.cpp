/*
 * Places a picture in a view's bounds and hands it to the display context with the view's tint
 * colour. contentRect() does the geometry without view state, and drawContent() feeds it the
 * current bounds, content mode and size in points. Replacing the picture invalidates the intrinsic
 * size, which is read from the picture itself.
 */
#include "platform/ui/ImageView.h"

#include <algorithm>

#include "platform/ui/DisplayContext.h"

namespace ui {

Rect contentRect(ContentMode mode, const Rect& bounds, Size image) {
    double w = image.width;
    double h = image.height;
    switch (mode) {
        case ContentMode::scaleToFill: return bounds;
        case ContentMode::scaleAspectFit:
        case ContentMode::scaleAspectFill: {
            // Without a positive width and height the ratios below would divide by zero, so an
            // empty picture takes the bounds.
            if (w <= 0 || h <= 0) return bounds;
            double sx = bounds.width() / w;
            double sy = bounds.height() / h;
            // The smaller ratio keeps the whole picture visible, the larger covers the bounds. A
            // 200 × 100 picture in 100 × 100 bounds gives ratios 0.5 and 1: fit draws 100 × 50,
            // fill draws 200 × 100 and overhangs 50 points left and right.
            double s = mode == ContentMode::scaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
            return Rect::centeredAt(bounds.center(), {w * s, h * s});
        }
        case ContentMode::center: return Rect::centeredAt(bounds.center(), image);
        case ContentMode::top: return {bounds.midX() - w / 2, bounds.minY(), w, h};
        case ContentMode::bottom: return {bounds.midX() - w / 2, bounds.maxY() - h, w, h};
        case ContentMode::left: return {bounds.minX(), bounds.midY() - h / 2, w, h};
        case ContentMode::right: return {bounds.maxX() - w, bounds.midY() - h / 2, w, h};
        case ContentMode::topLeft: return {bounds.minX(), bounds.minY(), w, h};
        case ContentMode::topRight: return {bounds.maxX() - w, bounds.minY(), w, h};
        case ContentMode::bottomLeft: return {bounds.minX(), bounds.maxY() - h, w, h};
        case ContentMode::bottomRight: return {bounds.maxX() - w, bounds.maxY() - h, w, h};
    }
    return bounds;
}

ImageView::ImageView() {
    setUserInteractionEnabled(false);
}

ImageView::ImageView(std::shared_ptr<const Image> image) : ImageView() {
    setImage(std::move(image));
}

void ImageView::setImage(std::shared_ptr<const Image> image) {
    // Compares pointers, so a variant sharing the same pixels still counts as a new picture.
    if (image == image_) return;
    image_ = std::move(image);
    invalidateIntrinsicContentSize();
}

Size ImageView::intrinsicContentSize() const {
    if (!image_) return {kNoIntrinsicMetric, kNoIntrinsicMetric};
    return image_->size();
}

Size ImageView::sizeThatFits(Size /*size*/) const {
    return image_ ? image_->size() : Size{};
}

void ImageView::drawContent(DisplayContext& context) const {
    if (!image_) return;
    // Stretchable pictures fill the view; the cap insets do the rest.
    Rect dest =
        image_->isResizable() ? bounds() : contentRect(contentMode_, bounds(), image_->size());
    context.drawImage(image_, dest, tintColor());
}

}  // namespace ui
