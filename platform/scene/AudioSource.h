#pragma once

// A sound that can be played through a node, for the play-audio action. The audio module
// implements it (decoded data, volume, positional or not) and routes the sound through the
// node's scene; the scene graph only says when and where.

#include <memory>

namespace scene {

class Node;

class AudioSource {
public:
    virtual ~AudioSource() = default;
    // Starts one playback through `node`; returns at once.
    virtual void play(const std::shared_ptr<Node>& node) = 0;
    // Seconds one playback lasts (what a waiting play-audio action waits for).
    virtual double duration() const = 0;
};
using AudioSourcePtr = std::shared_ptr<AudioSource>;

}  // namespace scene
