#include "platform/render/MaterialCache.h"

namespace render {

const SurfaceProgram* MaterialCache::program(const scene::MaterialPtr* material,
                                             ProgramCache& programs) {
    if (!material || !*material) {
        if (!defaultProgram_) defaultProgram_ = programs.surfaceProgram(programKeyFor(nullptr));
        return defaultProgram_;
    }
    const scene::MaterialPtr& m = *material;
    auto [it, isNew] = entries_.try_emplace(m.get());
    Entry& entry = it->second;
    bool sameMaterial =
        !entry.source.owner_before(m) && !m.owner_before(entry.source) && !entry.source.expired();
    if (isNew || !sameMaterial) {
        entry = Entry();
        entry.source = m;
    }
    if (entry.version != m->version() || !entry.program) {
        entry.version = m->version();
        entry.program = programs.surfaceProgram(programKeyFor(m.get()));
    }
    return entry.program;
}

void MaterialCache::sweep() {
    std::erase_if(entries_, [](const auto& entry) { return entry.second.source.expired(); });
}

}  // namespace render
