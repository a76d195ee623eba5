/*
 * Walks a window's view tree to list the labelled views that can be seen and touched, and names
 * presented controllers and classes for the same readers. A clip rectangle in window coordinates
 * passes down the walk, narrowed at each clipping view. Elements are appended after their
 * subviews, so a label search that stops at the first match finds the frontmost one.
 */
#include "platform/ui/Accessibility.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace ui {
namespace {

constexpr double kMinimumVisibleAlpha = 0.01;

bool isShown(const View& view) {
    return !view.isHidden() && view.alpha() >= kMinimumVisibleAlpha;
}

void collect(Window& window, View& view, const Rect& clip, std::vector<AccessibilityElement>& out) {
    // Returning here drops the whole subtree, so a hidden or nearly transparent ancestor removes
    // its descendants too.
    if (!isShown(view)) return;
    AffineTransform toRoot = view.transformToRoot();
    Rect frame = toRoot.apply(view.bounds());
    Rect childClip = view.clipsToBounds() ? clip.intersection(frame) : clip;
    // A long list of subviews (a long readout line) is looked at only where it meets the clip.
    auto cull = view.subviewCull(childClip, toRoot);
    // Front to back: later subviews, and children before their parent.
    const auto& subviews = view.subviews();
    for (std::size_t i = subviews.size(); i-- > 0;) {
        if (cull && !cull->mayShow(i)) continue;
        collect(window, *subviews[i], childClip, out);
    }
    if (view.accessibilityLabel.empty()) return;
    Rect visible = frame.intersection(clip);
    if (visible.isEmpty()) return;
    Point point = visible.center();
    View* hit = window.hitTest(point);
    // A hit on a descendant still counts, since the touch lands within this view; any other hit
    // means something else takes the point.
    if (!hit || (hit != &view && !hit->isDescendantOf(&view))) return;
    out.push_back({view.accessibilityLabel, view.accessibilityValue(), frame, point, &view});
}

}  // namespace

std::vector<AccessibilityElement> accessibilityElements(Window& window) {
    std::vector<AccessibilityElement> elements;
    collect(window, window, window.bounds(), elements);
    return elements;
}

// The result points into the caller's vector and dangles once that vector is destroyed or
// reallocates.
const AccessibilityElement* findAccessibilityElement(
    const std::vector<AccessibilityElement>& elements, const std::string& label) {
    for (const auto& element : elements) {
        if (element.label == label) return &element;
    }
    return nullptr;
}

std::vector<std::string> presentedScreenNames(const Window& window) {
    std::vector<std::string> names;
    auto root = window.rootViewController();
    for (ViewController* vc = root ? root->presentedViewController() : nullptr; vc;
         vc = vc->presentedViewController()) {
        names.push_back(vc->screenName());
    }
    return names;
}

std::string className(const std::type_info& type) {
    int status = 0;
    // The ABI call allocates with malloc, so the buffer is released with free, after name has
    // copied it.
    std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    std::size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

}  // namespace ui
