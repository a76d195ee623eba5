/*
 * Keeps the animations attached to an object and applies them to its presentation state. Entries
 * stay in the order they were added, and apply() lets them contribute in that order. Removal with
 * a blend-out leaves the entry in place with a falling weight until a scheduled erase, yet key
 * lookups no longer see it. Entries are tracked by id, because positions in the list shift. The
 * table is created on first use, so a null table means no animations.
 */
#include "platform/scene/Animatable.h"

#include <algorithm>

namespace scene {

namespace detail {

AnimationTable::~AnimationTable() {
    // Players drop their link to this table lazily (weak); nothing to do for them here.
}

// An entry already fading out under the same key is left to finish, so the old animation can blend
// out while the new one plays. The table must be owned by a shared pointer, as the player is given
// one.
void AnimationTable::add(const std::string& key, const AnimationPlayerPtr& player) {
    if (!player) return;
    // Replace: drop what is stored under the key, then append (the newest applies last).
    // An empty key never replaces anything.
    auto old = std::find_if(entries_.begin(), entries_.end(), [&](const AnimationEntry& e) {
        return !key.empty() && !e.isRemoving && e.key == key;
    });
    AnimationPlayerPtr replaced;
    if (old != entries_.end()) {
        replaced = old->player;
        entries_.erase(old);
    }
    entries_.push_back(AnimationEntry{key, player, nextId_++});
    player->addOwner(shared_from_this());
    // Adding the same player again under its key must not undo the ownership registered just
    // above.
    if (replaced && replaced != player) replaced->removeOwner(this);
}

// The duration must be above 0, since apply() divides by it; both callers check this.
void AnimationTable::startRemoval(AnimationEntry& entry, double blendOutDuration) {
    auto& loop = core::RunLoop::main();
    entry.isRemoving = true;
    entry.fadeStart = loop.now();
    entry.fadeDuration = blendOutDuration;
    fadeDemand_.hold();
    std::weak_ptr<AnimationTable> weak = weak_from_this();
    // The id is captured rather than the entry, whose address changes as the list does. If the
    // entry has been erased earlier, the callback finds nothing.
    loop.asyncAfter(blendOutDuration, [weak, id = entry.id] {
        if (auto self = weak.lock()) self->erase(id);
    });
}

void AnimationTable::erase(std::uint64_t id) {
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const AnimationEntry& e) { return e.id == id; });
    if (it == entries_.end()) return;
    // Copied before the entry goes, as the player is still needed for the ownership check below.
    auto player = it->player;
    entries_.erase(it);
    // Frames stay in demand while at least one other entry is still fading.
    fadeDemand_.set(std::any_of(entries_.begin(), entries_.end(),
                                [](const AnimationEntry& e) { return e.isRemoving; }));
    // One player may sit under several keys; it loses this owner only with its last entry.
    bool stillHeld = std::any_of(entries_.begin(), entries_.end(),
                                 [&](const AnimationEntry& e) { return e.player == player; });
    if (!stillHeld) player->removeOwner(this);
}

void AnimationTable::remove(std::string_view key, double blendOutDuration) {
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const AnimationEntry& e) { return !e.isRemoving && e.key == key; });
    if (it == entries_.end()) return;
    if (blendOutDuration > 0) {
        startRemoval(*it, blendOutDuration);
    } else {
        erase(it->id);
    }
}

// With a blend-out, entries already fading keep their own schedule. Without one, everything goes
// at once, fading entries included.
void AnimationTable::removeAll(double blendOutDuration) {
    // Ids are gathered first because erase() changes the list being walked.
    std::vector<std::uint64_t> ids;
    for (auto& e : entries_) {
        if (blendOutDuration > 0) {
            if (!e.isRemoving) startRemoval(e, blendOutDuration);
        } else {
            ids.push_back(e.id);
        }
    }
    for (auto id : ids)
        erase(id);
}

// Takes out each entry of this player, fading ones too. The pointer is only compared, never
// dereferenced.
void AnimationTable::removePlayer(const AnimationPlayer* player) {
    std::vector<std::uint64_t> ids;
    for (const auto& e : entries_) {
        if (e.player.get() == player) ids.push_back(e.id);
    }
    for (auto id : ids)
        erase(id);
}

// The pointer returned points into the entry list and is good only until that list changes. Under
// an empty key, which may occur several times, the oldest entry is found.
const AnimationEntry* AnimationTable::find(std::string_view key) const {
    for (const auto& e : entries_) {
        if (!e.isRemoving && e.key == key) return &e;
    }
    return nullptr;
}

void AnimationTable::apply(PresentationState& state, double time) const {
    for (const auto& e : entries_) {
        float weight = 1.0f;
        if (e.isRemoving) {
            // A fade begun at 10 lasting 0.5 gives 0.6 at time 10.2. The clamp keeps the weight at
            // 0 if the erase comes late, and at 1 for times before the fade began.
            weight = static_cast<float>(
                std::clamp(1.0 - (time - e.fadeStart) / e.fadeDuration, 0.0, 1.0));
        }
        e.player->contribute(time, state, weight);
    }
}

}  // namespace detail

detail::AnimationTable& Animatable::table() {
    if (!table_) table_ = std::make_shared<detail::AnimationTable>();
    return *table_;
}

// Plays a copy through a player of its own, which is put in the table before it starts.
void Animatable::addAnimation(const AnimationPtr& animation, const std::string& key) {
    if (!animation) return;
    auto player = AnimationPlayer::make(animation->copy());
    table().add(key, player);
    player->play();
}

// Unlike addAnimation, this doesn't start the player.
void Animatable::addAnimationPlayer(const AnimationPlayerPtr& player, const std::string& key) {
    table().add(key, player);
}

AnimationPlayerPtr Animatable::animationPlayer(std::string_view key) const {
    if (!table_) return nullptr;
    const auto* entry = table_->find(key);
    return entry ? entry->player : nullptr;
}

void Animatable::removeAnimation(std::string_view key, double blendOutDuration) {
    if (table_) table_->remove(key, blendOutDuration);
}

void Animatable::removeAllAnimations(double blendOutDuration) {
    if (table_) table_->removeAll(blendOutDuration);
}

// Keys come in the order added, and an empty key can appear more than once.
std::vector<std::string> Animatable::animationKeys() const {
    std::vector<std::string> keys;
    if (!table_) return keys;
    for (const auto& e : table_->entries()) {
        if (!e.isRemoving) keys.push_back(e.key);
    }
    return keys;
}

bool Animatable::hasAnimations() const {
    return table_ && std::any_of(table_->entries().begin(), table_->entries().end(),
                                 [](const detail::AnimationEntry& e) { return !e.isRemoving; });
}

// `copies` maps each source player to its copy. Passing the same map to several calls keeps
// sharing intact: a player used by two objects becomes one copy used by both. Entries fading out
// are left behind, and the order is kept.
void Animatable::copyAnimationsTo(Animatable& other, PlayerCopies& copies) const {
    if (!table_) return;
    for (const auto& e : table_->entries()) {
        if (e.isRemoving) continue;
        auto& copy = copies[e.player.get()];
        if (!copy) copy = e.player->copy();
        other.addAnimationPlayer(copy, e.key);
    }
}

}  // namespace scene
