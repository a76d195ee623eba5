/*
 * Finds the program for a material and light setup by the material's address and a slot number,
 * and asks ProgramCache only while that slot is null. The slots hold plain pointers, so the
 * programs must stay valid for as long as this cache keeps them.
 */
#include "platform/render/MaterialCache.h"

#include <algorithm>

namespace render {

std::size_t MaterialCache::slotFor(LightSetup lights, bool receivesShadow) {
    // Clamping keeps the slot inside the arrays whatever counts come in: directional can be at
    // most count, and count at most kMaxLights.
    const int count = std::clamp(lights.count, 0, kMaxLights);
    const int directional = std::clamp(lights.directional, 0, count);
    return static_cast<std::size_t>((count * (kMaxLights + 1) + directional) * 2 +
                                    (receivesShadow ? 1 : 0));
}

const SurfaceProgram* MaterialCache::program(const scene::MaterialPtr* material, LightSetup lights,
                                             ProgramCache& programs, bool receivesShadow) {
    const std::size_t slot = slotFor(lights, receivesShadow);
    if (!material || !*material) {
        const SurfaceProgram*& program = defaultPrograms_[slot];
        if (!program)
            program = programs.surfaceProgram(programKeyFor(nullptr, lights, receivesShadow));
        return program;
    }
    const scene::MaterialPtr& m = *material;
    auto [it, isNew] = entries_.try_emplace(m.get());
    Entry& entry = it->second;
    // A new material can get the address of a dead one. The weak pointer still refers to the old
    // owner, so comparing owners tells the two apart.
    bool sameMaterial =
        !entry.source.owner_before(m) && !m.owner_before(entry.source) && !entry.source.expired();
    if (isNew || !sameMaterial) {
        entry = Entry();
        entry.source = m;
    }
    if (entry.version != m->version()) {
        entry.version = m->version();
        entry.programs.fill(nullptr);
    }
    const SurfaceProgram*& program = entry.programs[slot];
    // A build that gives null leaves the slot null, so the next call tries again.
    if (!program) program = programs.surfaceProgram(programKeyFor(m.get(), lights, receivesShadow));
    return program;
}

void MaterialCache::sweep() {
    std::erase_if(entries_, [](const auto& entry) { return entry.second.source.expired(); });
}

}  // namespace render
