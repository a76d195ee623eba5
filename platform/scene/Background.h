#pragma once

// What a scene shows behind its content: a colour (animatable under "contents") or a texture.
// The texture, when set, wins over the colour.

#include <memory>

#include "platform/core/Passkey.h"
#include "platform/scene/Animatable.h"
#include "platform/scene/SceneTypes.h"
#include "platform/scene/Texture.h"

namespace scene {

class Background;
using BackgroundPtr = std::shared_ptr<Background>;

class Background : public Animatable {
public:
    static BackgroundPtr make() {
        return std::make_shared<Background>(core::Passkey<Background>{});
    }
    explicit Background(core::Passkey<Background>) {}

    Color color{0.0f, 0.0f, 0.0f, 1.0f};
    TexturePtr texture;

    Color presentationColor() const;
    Color presentationColor(double time) const;
};

}  // namespace scene
