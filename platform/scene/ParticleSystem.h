#pragma once

// The part of a particle emitter the app touches: its particles' colour, animatable under
// "particleColor". Emission itself is the renderer's business.

#include <memory>
#include <string>

#include "platform/core/Passkey.h"
#include "platform/scene/Animatable.h"
#include "platform/scene/SceneTypes.h"

namespace scene {

class ParticleSystem;
using ParticleSystemPtr = std::shared_ptr<ParticleSystem>;

class ParticleSystem : public Animatable {
public:
    static ParticleSystemPtr make() {
        return std::make_shared<ParticleSystem>(core::Passkey<ParticleSystem>{});
    }
    explicit ParticleSystem(core::Passkey<ParticleSystem>) {}

    std::string name;
    Color particleColor{1.0f};
    float birthRate = 1.0f;

    Color presentationColor() const;
    Color presentationColor(double time) const;
};

}  // namespace scene
