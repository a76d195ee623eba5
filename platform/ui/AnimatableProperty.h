#pragma once

// The view properties that animate, as vectors of numbers: alpha, centre ("position"), bounds
// origin and size, transform (decomposed into scale x, scale y, rotation, translation x and y),
// background colour, corner radius and border colour. Key paths name a property or some of its
// components ("position.x", "transform.scale"); a binding says which.

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

namespace ui {

enum class AnimatableProperty {
    alpha,
    center,
    boundsOrigin,
    boundsSize,
    transform,
    backgroundColor,
    cornerRadius,
    borderColor,
};
constexpr int kAnimatablePropertyCount = 8;
constexpr int kMaxPropertyComponents = 5;

using PropertyValue = std::array<double, kMaxPropertyComponents>;

int componentCount(AnimatableProperty property);

PropertyValue propertyValue(double v);
PropertyValue propertyValue(Point p);
PropertyValue propertyValue(Size s);
PropertyValue propertyValue(const AffineTransform& t);
PropertyValue propertyValue(const Color& c);

double scalarFrom(const PropertyValue& v);
Point pointFrom(const PropertyValue& v);
Size sizeFrom(const PropertyValue& v);
AffineTransform transformFrom(const PropertyValue& v);
Color colorFrom(const PropertyValue& v);

// Values of a key path for layer animations, in the key path's own arity.
std::vector<double> keyPathValue(Point p);
std::vector<double> keyPathValue(const AffineTransform& t);
std::vector<double> keyPathValue(const Color& c);

struct KeyPathBinding {
    AnimatableProperty property = AnimatableProperty::alpha;
    // Numbers one value of the key path holds.
    int arity = 1;
    // For each component of the property, the index into a key-path value, or -1 when the key
    // path leaves that component alone.
    std::array<int, kMaxPropertyComponents> source{-1, -1, -1, -1, -1};
};

// "opacity", "position", "position.x", "position.y", "bounds.origin", "bounds.size",
// "bounds.size.width", "bounds.size.height", "transform", "transform.scale",
// "transform.scale.x", "transform.scale.y", "transform.rotation", "transform.rotation.z",
// "transform.translation", "transform.translation.x", "transform.translation.y",
// "backgroundColor", "cornerRadius", "borderColor".
std::optional<KeyPathBinding> bindKeyPath(std::string_view keyPath);
// The binding that covers a whole property.
KeyPathBinding wholeProperty(AnimatableProperty property);

}  // namespace ui
