// Switches the design record on or off for one test and puts it back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

#include "framework/design.h"

namespace widgets_test {

class DesignGuard {
public:
    explicit DesignGuard(bool on) : saved_(xf::design_ref()) {
        unsetenv("BRISK_ROUNDED");
        xf::design_ref().enabled = on;
    }
    ~DesignGuard() { xf::design_ref() = saved_; }
    DesignGuard(const DesignGuard&) = delete;
    DesignGuard& operator=(const DesignGuard&) = delete;

private:
    xf::Design saved_;
};

// Builds a key list: a keysym with no text, or typed text whose keysym is its first byte; `state`
// holds the modifiers (ShiftMask, ControlMask).
struct Key {
    unsigned long sym;
    const char* text;
    unsigned state = 0;
};
inline Key sym(unsigned long s) { return Key{s, ""}; }
inline Key ctrl(unsigned long s) { return Key{s, "", ControlMask}; }
inline Key typed(const char* t) { return Key{static_cast<unsigned char>(t[0]), t}; }

}  // namespace widgets_test
