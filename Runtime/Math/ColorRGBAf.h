#pragma once

#include "Runtime/Transfer/TransferFlags.h"

// A colour of four floats; serialized as "ColorRGBA" with the float members
// "r", "g", "b", "a", each with meta flag 1.
struct ColorRGBAf
{
    static constexpr uint32_t kComponentFlags = 0x1;

    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    constexpr ColorRGBAf() = default;
    constexpr ColorRGBAf(float inR, float inG, float inB, float inA = 1.0f) : r(inR), g(inG), b(inB), a(inA)
    {
    }
    friend bool operator==(const ColorRGBAf&, const ColorRGBAf&) = default;

    static const char* GetTypeString() { return "ColorRGBA"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        AddOwnMetaFlag(transfer, kTransferUsingFlowMappingStyle);
        transfer.Transfer(r, "r", kComponentFlags);
        transfer.Transfer(g, "g", kComponentFlags);
        transfer.Transfer(b, "b", kComponentFlags);
        transfer.Transfer(a, "a", kComponentFlags);
    }
};
static_assert(sizeof(ColorRGBAf) == 16);
