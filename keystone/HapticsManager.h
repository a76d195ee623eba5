#pragma once

// The framework's haptics switch: one process-wide flag, on at start, that every framework
// control reads before it gives selection feedback. The framework never turns it off; a host
// app may, to silence all framework controls at once. The feedback itself is the generators'.

namespace keystone {

class HapticsManager {
public:
    HapticsManager() = delete;

    static bool isEnabled();
    static void setEnabled(bool enabled);
};

}  // namespace keystone
