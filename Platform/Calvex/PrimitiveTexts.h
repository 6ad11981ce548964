#pragma once

#include "Platform/Calvex/Ref.h"
#include "Platform/Calvex/String.h"

#include <cstdint>

namespace calvex
{
// System.Int32, System.Single and System.Boolean as texts, in the invariant
// culture (the only one the runtime has): white space around the text is
// allowed, a null text raises ArgumentNullException, a malformed one
// FormatException and a number outside the type's range OverflowException.
struct Int32
{
    // An optional sign, then decimal digits.
    static int32_t Parse(const Ref<String>& text);
    static Ref<String> ToString(int32_t value);
};

struct Single
{
    // An optional sign, digits with an optional '.', an optional exponent;
    // or "Infinity", "-Infinity", "NaN".
    static float Parse(const Ref<String>& text);
    // The general form of 7 significant digits.
    static Ref<String> ToString(float value);
};

struct Boolean
{
    // "True" or "False" in any case.
    static bool Parse(const Ref<String>& text);
    static Ref<String> ToString(bool value);
};
} // namespace calvex
