#pragma once

// Whether the picture changes with time on its own, between run-loop work and input. Whatever
// moves without a queue item for each step (a running view animation, a playing scene
// animation, a move or fade action) holds a FrameDemand while it runs. A window host draws every
// frame while any is held; otherwise it sleeps until input or the run loop's next due item, and
// draws only after something happened. Work that steps on the queue (timers, video pictures,
// delayed blocks, gesture timeouts) needs none: the due item wakes the host. One process-wide
// count, on the UI thread.

namespace core {

class FrameDemand {
public:
    // Holds nothing.
    FrameDemand() = default;
    ~FrameDemand() { release(); }
    FrameDemand(FrameDemand&& other) noexcept : isHeld_(other.isHeld_) { other.isHeld_ = false; }
    FrameDemand& operator=(FrameDemand&& other) noexcept;
    FrameDemand(const FrameDemand&) = delete;
    FrameDemand& operator=(const FrameDemand&) = delete;

    // Holds or lets go; setting the same state twice counts once.
    void set(bool held);
    void hold() { set(true); }
    void release() { set(false); }
    bool isHeld() const { return isHeld_; }

    // Whether anything in the process holds a demand now.
    static bool isAnyHeld() { return heldCount() > 0; }
    static int heldCount();

private:
    bool isHeld_ = false;
};

}  // namespace core
