#pragma once

#include "Runtime/Player/ScreenManager.h"

#include <cstdint>

// The screen of the fuzz targets that start the player's screen manager: a fixed size, a resolution
// request that always succeeds and no cursor, so every input plays on the same screen.
template <int32_t Width, int32_t Height> class FixedFuzzScreen : public ScreenManager
{
public:
    bool SetResolutionImmediate(int32_t, int32_t, bool, int32_t) override { return true; }
    int32_t GetWidth() const override { return Width; }
    int32_t GetHeight() const override { return Height; }
    void ApplyCursorLock(bool) override {}
    int32_t GetCursorLockState() const override { return 0; }
    void ApplyCursorVisible(bool) override {}
};
