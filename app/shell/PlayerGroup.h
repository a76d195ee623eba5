#pragma once

// One kind of sound (a key going down, an accepted equals, a refusal, ...): a small pool of
// preloaded audio sources made from the group's files, its loudness, and the scene node it is
// played through. The group loads its own files; picking a source, the sound switch and the
// playing itself are left to Sounds. Shared: Sounds owns the groups, the keypad and the states
// name them.

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Bundle.h"
#include "platform/scene/Node.h"

namespace calc {

struct PlayerGroup {
    struct Player {
        std::string context;
        audio::AudioSourcePtr player;
    };

    PlayerGroup(std::string name, std::string filePrefix, int variants, int copies,
                float localVolume);

    // Resource folder the files lie in, prefixed to their names; empty for the bundle's root.
    std::string folderPath;
    std::string fileExtension = "caf";
    // For log messages.
    std::string name;
    // Loudness at full system volume.
    float localVolume = 1.0f;
    // When set, the volume makes up for a lowered system volume (see volume()).
    bool constantGlobalVolume = true;
    // Filled by loadPlayers: copy 1 of every variant, then copy 2, and so on.
    std::vector<Player> players;
    // The files are not in the bundle yet (they come later in the browser): until they are
    // loaded the group is silent, without complaint.
    bool isWaitingForFiles = false;
    // Where the sounds are played; none until a theme's node is attached.
    scene::NodePtr audioNode;

    // The files: filePrefix + 1 ... filePrefix + variants, each loaded copies times so that as
    // many plays can overlap.
    std::string filePrefix;
    int variants = 1;
    int copies = 1;

    // The resource names (without extension) in loading order, one per player to be made.
    std::vector<std::string> fileNames() const;

    // Appends a non-positional, loaded source per file and copy. A file missing from the bundle,
    // unreadable or not decodable is logged ("audio") and skipped; the group plays from the rest.
    void loadPlayers(const core::Bundle& bundle);

    // The volume of a play at the system output volume (0...1): silent at or below 0; with
    // constantGlobalVolume the local volume divided by the cube of the output volume (taken as
    // at least 1/16), at most 1; else the local volume.
    float volume(float outputVolume) const;
};

using PlayerGroupPtr = std::shared_ptr<PlayerGroup>;

}  // namespace calc
