/*
 * Turns view properties into fixed arrays of five numbers and back, so animation code can blend
 * any of them component by component. Key paths are resolved to bindings, which say which number
 * of a key-path value feeds which component. The component order set by the propertyValue
 * overloads is shared by the reverse conversions and by the indices in bindKeyPath, so they have
 * to change together.
 */
#include "platform/ui/AnimatableProperty.h"

#include <cmath>
#include <string>
#include <utility>

namespace ui {

// Has to match the number of slots the matching propertyValue overload fills, since wholeProperty
// binds exactly this many.
int componentCount(AnimatableProperty property) {
    switch (property) {
        case AnimatableProperty::alpha:
        case AnimatableProperty::cornerRadius: return 1;
        case AnimatableProperty::center:
        case AnimatableProperty::boundsOrigin:
        case AnimatableProperty::boundsSize: return 2;
        case AnimatableProperty::transform: return 5;
        case AnimatableProperty::backgroundColor:
        case AnimatableProperty::borderColor: return 4;
    }
    return 1;
}

PropertyValue propertyValue(double v) {
    return {v, 0, 0, 0, 0};
}
PropertyValue propertyValue(Point p) {
    return {p.x, p.y, 0, 0, 0};
}
PropertyValue propertyValue(Size s) {
    return {s.width, s.height, 0, 0, 0};
}

PropertyValue propertyValue(const AffineTransform& t) {
    // Scale first, then rotation, then translation; shear is not kept.
    double sx = std::sqrt(t.a * t.a + t.b * t.b);
    double rotation;
    double sy;
    // With no x scale, (a, b) has no direction and the division by sx below would fail, so the
    // angle comes from (c, d) instead.
    if (sx < 1e-12) {
        sx = 0;
        rotation = std::atan2(-t.c, t.d);
        sy = std::sqrt(t.c * t.c + t.d * t.d);
    } else {
        // The angle lies between -pi and pi, so a full turn held in a matrix reads as about 0; the
        // "transform.rotation" key path takes the angle as a plain number and can express it.
        rotation = std::atan2(t.b, t.a);
        // The determinant over sx keeps the sign, so a mirrored transform survives: a = -1, d = 1
        // gives sx 1, a rotation of pi and sy -1.
        sy = (t.a * t.d - t.b * t.c) / sx;
    }
    return {sx, sy, rotation, t.tx, t.ty};
}

PropertyValue propertyValue(const Color& c) {
    return {c.r, c.g, c.b, c.a, 0};
}

double scalarFrom(const PropertyValue& v) {
    return v[0];
}
Point pointFrom(const PropertyValue& v) {
    return {v[0], v[1]};
}
Size sizeFrom(const PropertyValue& v) {
    return {v[0], v[1]};
}

// The order mirrors the decomposition above. Translation comes last so that it is neither scaled
// nor rotated.
AffineTransform transformFrom(const PropertyValue& v) {
    return AffineTransform::scale(v[0], v[1])
        .concatenating(AffineTransform::rotation(v[2]))
        .concatenating(AffineTransform::translation(v[3], v[4]));
}

Color colorFrom(const PropertyValue& v) {
    return {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]),
            static_cast<float>(v[3])};
}

std::vector<double> keyPathValue(Point p) {
    return {p.x, p.y};
}
// Gives the decomposed five numbers, not the matrix entries, to fit the binding of "transform".
std::vector<double> keyPathValue(const AffineTransform& t) {
    auto v = propertyValue(t);
    return {v.begin(), v.end()};
}
std::vector<double> keyPathValue(const Color& c) {
    return {c.r, c.g, c.b, c.a};
}

KeyPathBinding wholeProperty(AnimatableProperty property) {
    KeyPathBinding b;
    b.property = property;
    b.arity = componentCount(property);
    for (int i = 0; i < b.arity; ++i)
        b.source[i] = i;
    return b;
}

std::optional<KeyPathBinding> bindKeyPath(std::string_view keyPath) {
    using P = AnimatableProperty;
    // Each pair is a component of the property and the index it reads from the key-path value;
    // components not listed keep -1.
    auto part = [](P property, std::initializer_list<std::pair<int, int>> map, int arity) {
        KeyPathBinding b;
        b.property = property;
        b.arity = arity;
        for (auto [component, index] : map)
            b.source[component] = index;
        return b;
    };
    if (keyPath == "opacity") return wholeProperty(P::alpha);
    if (keyPath == "position") return wholeProperty(P::center);
    if (keyPath == "position.x") return part(P::center, {{0, 0}}, 1);
    // The value holds a single number, so y, component 1, reads index 0.
    if (keyPath == "position.y") return part(P::center, {{1, 0}}, 1);
    if (keyPath == "bounds.origin") return wholeProperty(P::boundsOrigin);
    if (keyPath == "bounds.size") return wholeProperty(P::boundsSize);
    if (keyPath == "bounds.size.width") return part(P::boundsSize, {{0, 0}}, 1);
    if (keyPath == "bounds.size.height") return part(P::boundsSize, {{1, 0}}, 1);
    if (keyPath == "transform") return wholeProperty(P::transform);
    // One number drives both scales: 1.5 sets x and y to 1.5.
    if (keyPath == "transform.scale") return part(P::transform, {{0, 0}, {1, 0}}, 1);
    if (keyPath == "transform.scale.x") return part(P::transform, {{0, 0}}, 1);
    if (keyPath == "transform.scale.y") return part(P::transform, {{1, 0}}, 1);
    if (keyPath == "transform.rotation" || keyPath == "transform.rotation.z") {
        return part(P::transform, {{2, 0}}, 1);
    }
    // A value of {10, 20} puts 10 in component 3 (x) and 20 in component 4 (y).
    if (keyPath == "transform.translation") return part(P::transform, {{3, 0}, {4, 1}}, 2);
    if (keyPath == "transform.translation.x") return part(P::transform, {{3, 0}}, 1);
    if (keyPath == "transform.translation.y") return part(P::transform, {{4, 0}}, 1);
    if (keyPath == "backgroundColor") return wholeProperty(P::backgroundColor);
    if (keyPath == "cornerRadius") return wholeProperty(P::cornerRadius);
    if (keyPath == "borderColor") return wholeProperty(P::borderColor);
    // Matching is exact, so an unknown or differently cased path gives no binding.
    return std::nullopt;
}

}  // namespace ui
