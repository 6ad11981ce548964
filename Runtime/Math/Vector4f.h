#pragma once

#include "Runtime/Transfer/TransferFlags.h"

// Four floats: a homogeneous point, a colour or a packed shader value;
// serialized as "Vector4f" with the float members "x", "y", "z", "w" on one line.
struct Vector4f
{
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;

    friend bool operator==(const Vector4f&, const Vector4f&) = default;
    static const char* GetTypeString() { return "Vector4f"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        AddOwnMetaFlag(transfer, kTransferUsingFlowMappingStyle);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(w, "w");
    }
};
