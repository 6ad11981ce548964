#pragma once

#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Transfer/TransferFlags.h"

#include <cstdint>

// Native forms of the managed value types that script fields hold and that
// no other subsystem defines. Their bytes equal the managed values' bytes.

// A layer mask.
struct BitField
{
    uint32_t m_Bits = 0;

    friend bool operator==(const BitField&, const BitField&) = default;
    static const char* GetTypeString() { return "BitField"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(m_Bits, "m_Bits", 0x400001);
        // Version-1 masks held 16 layers; one with bit 5 set reaches the upper 16 as well.
        if constexpr (requires { transfer.IsStoredVersion(1); })
            if (transfer.IsStoredVersion(1) && (m_Bits & 0x20u) != 0)
                m_Bits |= 0xFFFF0000u;
    }
};
