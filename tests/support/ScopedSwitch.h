#pragma once

// A process-wide switch (sound, haptics) set for one test and put back as it was when the
// guard goes, so a test that turns it off cannot leave it off for the next one.

namespace test {

template <auto isOn, auto setOn>
class ScopedSwitch {
public:
    ScopedSwitch() : saved_(isOn()) {}
    explicit ScopedSwitch(bool value) : ScopedSwitch() { setOn(value); }
    ~ScopedSwitch() { setOn(saved_); }
    ScopedSwitch(const ScopedSwitch&) = delete;
    ScopedSwitch& operator=(const ScopedSwitch&) = delete;

    void set(bool value) { setOn(value); }

private:
    bool saved_;
};

}  // namespace test
