#pragma once

// What nodes, lights, materials, particle systems and the scene background share: animations
// stored under keys. Adding under a key replaces what was stored there (an empty key adds
// without replacing); removing can fade the animation out. Each entry is a player
// (AnimationPlayer), possibly shared with other objects. The owner applies the entries, in the
// order they were added, when it computes its presentation values.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/FrameDemand.h"
#include "platform/scene/AnimationPlayer.h"

namespace scene {

namespace detail {

struct AnimationEntry {
    std::string key;
    AnimationPlayerPtr player;
    std::uint64_t id = 0;
    // Set while the entry fades out after a removal.
    bool isRemoving = false;
    double fadeStart = 0;
    double fadeDuration = 0;
};

class AnimationTable : public std::enable_shared_from_this<AnimationTable> {
public:
    ~AnimationTable();
    void add(const std::string& key, const AnimationPlayerPtr& player);
    void remove(std::string_view key, double blendOutDuration);
    void removeAll(double blendOutDuration);
    // Drops every entry of `player` (its animation ended and is removed on completion).
    void removePlayer(const AnimationPlayer* player);
    const AnimationEntry* find(std::string_view key) const;
    void apply(PresentationState& state, double time) const;
    const std::vector<AnimationEntry>& entries() const { return entries_; }

private:
    void startRemoval(AnimationEntry& entry, double blendOutDuration);
    void erase(std::uint64_t id);

    std::vector<AnimationEntry> entries_;
    std::uint64_t nextId_ = 1;
    // Held while an entry fades out.
    core::FrameDemand fadeDemand_;
};

}  // namespace detail

// Players of one clone operation, so players shared inside a copied tree stay shared.
using PlayerCopies = std::map<const AnimationPlayer*, AnimationPlayerPtr>;

class Animatable {
public:
    // Plays a copy of `animation` at once, under `key`.
    void addAnimation(const AnimationPtr& animation, const std::string& key);
    // Attaches `player` as it is (it is not started; call play()).
    void addAnimationPlayer(const AnimationPlayerPtr& player, const std::string& key);
    AnimationPlayerPtr animationPlayer(std::string_view key) const;
    void removeAnimation(std::string_view key, double blendOutDuration = 0);
    void removeAllAnimations(double blendOutDuration = 0);
    // Keys in the order they were added (entries fading out after a removal are not listed).
    std::vector<std::string> animationKeys() const;
    bool hasAnimations() const;

protected:
    Animatable() = default;
    ~Animatable() = default;
    Animatable(const Animatable&) = delete;
    Animatable& operator=(const Animatable&) = delete;

    // Any entry, including ones fading out: whether applying is worth it.
    bool hasAnimationEntries() const { return table_ && !table_->entries().empty(); }
    void applyAnimations(PresentationState& state, double time) const {
        if (table_) table_->apply(state, time);
    }
    // Gives `other` copies of these animations (same keys, same moments).
    void copyAnimationsTo(Animatable& other, PlayerCopies& copies) const;

private:
    detail::AnimationTable& table();
    std::shared_ptr<detail::AnimationTable> table_;
};

}  // namespace scene
