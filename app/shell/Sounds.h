#pragma once

// The app's sounds: one PlayerGroup per kind of sound, loaded once at start-up, played through
// the current theme's audio node with a source picked at random and a volume that makes up for
// the system's output volume. It also keeps the process-wide sound switch. Who plays which
// group, and when, is left to the main controller and the states; the audio node
// comes from the controller after each theme load.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/engine/Operator.h"
#include "app/keypad/KeypadAction.h"
#include "app/shell/PlayerGroup.h"
#include "platform/core/Passkey.h"
#include "platform/scene/Node.h"

namespace calc {

class Sounds : public std::enable_shared_from_this<Sounds> {
public:
    // The fifteen groups, with empty player lists and no node; picks are seeded at random, or
    // from seed so that a run can be repeated.
    static std::shared_ptr<Sounds> make();
    static std::shared_ptr<Sounds> make(std::uint64_t seed);
    Sounds(core::Passkey<Sounds>, std::uint64_t seed);

    const PlayerGroupPtr equalsDownGroup;
    const PlayerGroupPtr opDownGroup;
    const PlayerGroupPtr numberDownGroup;
    const PlayerGroupPtr clearDownGroup;
    const PlayerGroupPtr deleteDownGroup;
    const PlayerGroupPtr equalsUpGroup;
    const PlayerGroupPtr opUpGroup;
    const PlayerGroupPtr numberUpGroup;
    const PlayerGroupPtr clearUpGroup;
    const PlayerGroupPtr deleteUpGroup;
    const PlayerGroupPtr shakeGroup;
    const PlayerGroupPtr numberTappedGroup;
    const PlayerGroupPtr numberEditGroup;
    const PlayerGroupPtr spinSlowGroup;
    const PlayerGroupPtr spinFastGroup;

    // All groups, in the order above.
    std::vector<PlayerGroupPtr> groups() const;

    // The down sound of a keypad key by its family (none for a key without one), and playing
    // it: the keypad reports the key, the sound is chosen here.
    PlayerGroupPtr keyDownGroup(std::optional<int> digit, std::optional<Operator> op,
                                std::optional<KeypadAction> action) const;
    void playKeyDown(std::optional<int> digit, std::optional<Operator> op,
                     std::optional<KeypadAction> action);

    // The process-wide sound switch (on at start). While it is off nothing plays.
    static bool isSoundOn();
    static void setSoundOn(bool isOn);

    // Called each time play picked a source of group (with or without an audio node to hear
    // it through).
    std::function<void(const PlayerGroup& group)> onPlay;

    // Sets the shared audio session to playback mixed with other programs' sound and asks for
    // its activation, without waiting for it. Failures are logged ("sound") only.
    void configureAudioSession();

    // In a later turn of the run loop, loads every group from the main bundle in table order,
    // logs "Cache sounds completed" ("sound") and calls completion. Nothing runs once this
    // object is gone. (The caller logs "Cache sounds" before.)
    void cacheSounds(std::function<void()> completion);

    // Makes node the audio node of every group.
    void attachAudioNode(const scene::NodePtr& node);

    // Plays one source of group, among those of the given context when there is one: picked
    // at random, its volume set from the session's output volume, then played by a play-audio
    // action run on the group's audio node in a later turn of the run loop (nothing is heard
    // without a node). Does nothing while the sound switch is off; a group without a
    // candidate logs "Failed to find free player for: ..." ("sound").
    void play(const PlayerGroupPtr& group,
              const std::optional<std::string>& context = std::nullopt);

private:
    void loadAll();

    std::mt19937_64 random_;
};

}  // namespace calc
