#pragma once

// A light attached to a node: its type, colour and intensity (both animatable under "color"
// and "intensity"), reach and spot cone, and whether it casts shadows. Intensity is in the
// renderer's units (1000 is a normal light, as on the phone platform). The node places and
// aims it (lights shine down the node's -z axis).

#include <memory>
#include <string>

#include "platform/core/Passkey.h"
#include "platform/scene/Animatable.h"
#include "platform/scene/SceneTypes.h"

namespace scene {

enum class LightType { ambient, directional, point, spot };

struct LightPresentation {
    Color color{1.0f};
    float intensity = 1000.0f;
};

class Light;
using LightPtr = std::shared_ptr<Light>;

class Light : public Animatable {
public:
    static LightPtr make(LightType type = LightType::point) {
        return std::make_shared<Light>(core::Passkey<Light>{}, type);
    }
    Light(core::Passkey<Light>, LightType t) : type(t) {}
    // A copy with its own identity and no animations.
    LightPtr copy() const;

    std::string name;
    LightType type;
    Color color{1.0f};
    float intensity = 1000.0f;
    // Distance at which point and spot lights have faded out; 0 for no limit.
    float range = 0.0f;
    // Spot cone as full opening angles in degrees: full strength inside the inner angle, none
    // outside the outer.
    float spotInnerAngle = 0.0f;
    float spotOuterAngle = 45.0f;
    bool castsShadow = false;

    LightPresentation presentation() const;
    LightPresentation presentation(double time) const;
};

}  // namespace scene
