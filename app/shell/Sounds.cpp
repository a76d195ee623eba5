/*
 * Keeps the pools of key and effect sounds, loads them and plays a random member of one.
 * cacheSounds() queues the loading on the main run loop, and each group fills itself once its
 * files are available; attachAudioNode() gives the groups the node that plays run on. play() picks
 * a source and sets its volume at once but leaves the start to a task on the run loop, and without
 * a node nothing is heard. The on/off switch is shared by the whole process, not kept per object.
 */
#include "app/shell/Sounds.h"

#include "app/AppLog.h"
#include "platform/audio/AudioSession.h"
#include "platform/core/BundleAvailability.h"
#include "platform/core/Callbacks.h"
#include "platform/core/RunLoop.h"
#include "platform/scene/Action.h"

namespace calc {
namespace {

bool& soundSwitch() {
    static bool isOn = true;
    return isOn;
}

PlayerGroupPtr group(std::string name, std::string prefix, int variants, int copies,
                     float localVolume) {
    return std::make_shared<PlayerGroup>(std::move(name), std::move(prefix), variants, copies,
                                         localVolume);
}

}  // namespace

std::shared_ptr<Sounds> Sounds::make() {
    return make(std::random_device{}());
}

std::shared_ptr<Sounds> Sounds::make(std::uint64_t seed) {
    return std::make_shared<Sounds>(core::Passkey<Sounds>{}, seed);
}

// The counts are variants, then copies. The key-down groups share one file and differ in copies:
// numberDown gets 5 sources of it, so five quick digits can overlap, while numberUp gets 18
// different files once each.
Sounds::Sounds(core::Passkey<Sounds>, std::uint64_t seed)
    : equalsDownGroup(group("equalsDown", "calculator-key-down-", 1, 2, 0.2f)),
      opDownGroup(group("opDown", "calculator-key-down-", 1, 2, 0.2f)),
      numberDownGroup(group("numberDown", "calculator-key-down-", 1, 5, 0.2f)),
      clearDownGroup(group("clearDown", "calculator-key-down-", 1, 2, 0.2f)),
      deleteDownGroup(group("deleteDown", "calculator-key-down-", 1, 4, 0.2f)),
      equalsUpGroup(group("equalsUp", "equals-key-", 6, 1, 0.02f)),
      opUpGroup(group("opUp", "calculator-operations-key-", 3, 2, 0.04f)),
      numberUpGroup(group("numberUp", "calculator-numbers-key-", 18, 1, 0.05f)),
      clearUpGroup(group("clearUp", "calculator-clear-key-", 3, 1, 0.07f)),
      deleteUpGroup(group("deleteUp", "calculator-delete-key-", 1, 8, 0.2f)),
      shakeGroup(group("shake", "calculator-shake-", 1, 1, 0.2f)),
      numberTappedGroup(group("numberTapped", "number-tapped-", 7, 1, 0.1f)),
      numberEditGroup(group("numberEdit", "number-edit-", 4, 1, 0.1f)),
      spinSlowGroup(group("spinSlow", "spin-slow-", 10, 1, 0.11f)),
      spinFastGroup(group("spinFast", "spin-fast-", 6, 1, 0.1f)),
      random_(seed) {}

// Loading and attaching the node both go through this list, so a group missing from it would stay
// without players and node.
std::vector<PlayerGroupPtr> Sounds::groups() const {
    return {equalsDownGroup, opDownGroup,       numberDownGroup, clearDownGroup, deleteDownGroup,
            equalsUpGroup,   opUpGroup,         numberUpGroup,   clearUpGroup,   deleteUpGroup,
            shakeGroup,      numberTappedGroup, numberEditGroup, spinSlowGroup,  spinFastGroup};
}

bool Sounds::isSoundOn() {
    return soundSwitch();
}

void Sounds::setSoundOn(bool isOn) {
    soundSwitch() = isOn;
}

void Sounds::configureAudioSession() {
    auto session = audio::AudioSession::shared();
    std::string error;
    if (!session->setCategory(audio::AudioCategory::playback, {.mixWithOthers = true}, &error)) {
        applog::sound().error("Failed to set playback category: %{public}@", error);
    }
    session->activate([](const std::optional<std::string>& failure) {
        if (failure)
            applog::sound().error("Failed to activate audio session: %{public}@", *failure);
    });
}

void Sounds::cacheSounds(std::function<void()> completion) {
    std::weak_ptr<Sounds> weak = weak_from_this();
    core::RunLoop::main().async([weak, completion = std::move(completion)] {
        auto self = weak.lock();
        if (!self) return;
        // This only asks for the files; completion may therefore run before those that arrive
        // later are loaded.
        self->loadAll();
        applog::sound().notice("Cache sounds completed");
        if (completion) completion();
    });
}

void Sounds::loadAll() {
    auto availability = core::BundleAvailability::shared();
    for (const auto& g : groups()) {
        std::vector<std::string> files;
        for (const auto& name : g->fileNames())
            files.push_back(name + "." + g->fileExtension);
        // Set before the request: if the callback ran at once, a later write would leave the group
        // marked as waiting. loadPlayers() appends, so a second pass over the groups would add the
        // sources again.
        g->isWaitingForFiles = true;
        availability->whenAllAvailable(files, core::weakly(g, [](PlayerGroup& group) {
                                           group.isWaitingForFiles = false;
                                           group.loadPlayers(*core::Bundle::main());
                                       }));
    }
}

void Sounds::attachAudioNode(const scene::NodePtr& node) {
    for (const auto& g : groups()) {
        g->audioNode = node;
    }
}

void Sounds::play(const PlayerGroupPtr& group, const std::optional<std::string>& context) {
    if (!group || !isSoundOn()) return;

    std::vector<const PlayerGroup::Player*> candidates;
    for (const auto& p : group->players) {
        // Without a context the whole pool takes part. loadPlayers() leaves each player's context
        // empty, so a named context matches only players that were given it afterwards.
        if (!context || p.context == *context) candidates.push_back(&p);
    }
    if (candidates.empty()) {
        if (group->isWaitingForFiles) return;
        applog::sound().error("Failed to find free player for: %{public}@", group->name);
        return;
    }

    // Both bounds are inclusive: 6 candidates give 0 to 5. The return above keeps size() - 1 from
    // wrapping around at 0.
    std::uniform_int_distribution<std::size_t> pick(0, candidates.size() - 1);
    audio::AudioSourcePtr source = candidates[pick(random_)]->player;
    source->setVolume(group->volume(audio::AudioSession::shared()->outputVolume()));
    // Runs before the node is looked at, so it also reports plays that stay silent for want of
    // one.
    if (onPlay) onPlay(*group);

    // The task holds the source strongly until it starts, but the group weakly, so a pending play
    // does not prolong the group's life.
    std::weak_ptr<PlayerGroup> weakGroup = group;
    core::RunLoop::main().async([weakGroup, source] {
        auto g = weakGroup.lock();
        if (!g || !g->audioNode) return;
        g->audioNode->runAction(scene::Action::playAudio(source, /*waitForCompletion=*/false));
    });
}

PlayerGroupPtr Sounds::keyDownGroup(std::optional<int> digit, std::optional<Operator> op,
                                    std::optional<KeypadAction> action) const {
    // An action wins over a digit, and a digit over an operator. closeGroup has no key-down sound,
    // and playKeyDown() skips the null group.
    if (action) {
        switch (*action) {
            case KeypadAction::equals: return equalsDownGroup;
            case KeypadAction::deleteBackward: return deleteDownGroup;
            case KeypadAction::clear: return clearDownGroup;
            case KeypadAction::negate:
            case KeypadAction::decimalSeparator: return numberDownGroup;
            case KeypadAction::closeGroup: return nullptr;
        }
        return nullptr;
    }
    if (digit) return numberDownGroup;
    if (op) return opDownGroup;
    return nullptr;
}

void Sounds::playKeyDown(std::optional<int> digit, std::optional<Operator> op,
                         std::optional<KeypadAction> action) {
    if (!isSoundOn()) return;
    if (auto group = keyDownGroup(digit, op, action)) play(group);
}

}  // namespace calc
