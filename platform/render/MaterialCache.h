#pragma once

// Which compiled program each material is drawn with under a setup of lights, worked out
// again only when the material's version changes; a missing material gets the default one.
// Entries are keyed by the material's identity and dropped by sweep() once the material is
// gone.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/render/DrawList.h"
#include "platform/render/ProgramCache.h"
#include "platform/scene/Material.h"

namespace render {

class MaterialCache {
public:
    // The program for `material` (null for none) under `lights`, with or without the shadow
    // lookups; none when no program can be built.
    const SurfaceProgram* program(const scene::MaterialPtr* material, LightSetup lights,
                                  ProgramCache& programs, bool receivesShadow = true);
    void sweep();
    std::size_t size() const { return entries_.size(); }

private:
    // One slot for each light count and count of directional lights among them, with and
    // without shadows.
    static constexpr std::size_t kSetupSlots = 2 * (kMaxLights + 1) * (kMaxLights + 1);
    static std::size_t slotFor(LightSetup lights, bool receivesShadow);

    struct Entry {
        std::weak_ptr<scene::Material> source;
        std::uint64_t version = 0;
        // By light setup (slotFor); null until first asked for.
        std::array<const SurfaceProgram*, kSetupSlots> programs{};
    };
    std::unordered_map<const scene::Material*, Entry> entries_;
    std::array<const SurfaceProgram*, kSetupSlots> defaultPrograms_{};
};

}  // namespace render
