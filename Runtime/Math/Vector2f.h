#pragma once

#include "Runtime/Transfer/TransferFlags.h"

// A point or offset in the plane; serialized as "Vector2f" with the float
// members "x" and "y".
struct Vector2f
{
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2f() = default;
    constexpr Vector2f(float inX, float inY) : x(inX), y(inY) {}

    friend bool operator==(const Vector2f&, const Vector2f&) = default;

    static const char* GetTypeString() { return "Vector2f"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        AddOwnMetaFlag(transfer, kTransferUsingFlowMappingStyle);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
    }
};
static_assert(sizeof(Vector2f) == 8);
