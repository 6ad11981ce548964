#pragma once

#include <cstdint>

class Texture2D;

// The default spot-light cookie of the built-in resources ("Soft.psd"): a
// square Alpha8 texture, full in the middle and falling smoothly to nothing
// well inside its border, so a spot light without a cookie of its own ends
// softly at its cone. Clamped, bilinear, linear colour space, with mip maps.
constexpr int32_t kSoftSpotCookieSize = 64;

// Gives the texture its store and pixels; false when the store cannot be made.
bool MakeSoftSpotCookie(Texture2D& texture);
// The cookie's value at a texel (0 to 255).
uint8_t SoftSpotCookieTexel(int32_t x, int32_t y);
