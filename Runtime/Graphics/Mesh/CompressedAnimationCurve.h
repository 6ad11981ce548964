#pragma once

#include "Runtime/Core/Strings/String.h"
#include "Runtime/Graphics/Mesh/PackedBitVector.h"
#include "Runtime/Math/AnimationCurve.h"

#include <cstdint>

// A rotation curve of an animation clip in its stored compressed form: key
// times in hundredths of a second as packed differences, values as packed
// unit quaternions, in-slopes then out-slopes (out-slopes left out when every
// key's two are equal) in 6 bits each, the wrap modes and the path of the
// animated transform. Key times are measured from the earlier of 0 and the
// first key, so a curve starting before 0 comes back starting at 0.
struct CompressedAnimationCurve
{
    String m_Path;
    PackedBitVectorInt m_Times;
    PackedBitVectorQuat m_Values;
    PackedBitVectorFloat m_Slopes;
    int32_t m_PreInfinity = 0;
    int32_t m_PostInfinity = 0;

    void CompressQuatCurve(const QuaternionCurve& curve, const char* path);
    // Replaces the curve's keys and wrap modes and the path; false, nothing
    // changed, when the packed vectors are inconsistent with each other or
    // their bytes.
    bool DecompressQuatCurve(QuaternionCurve& curve, String& path) const;

    static const char* GetTypeString() { return "CompressedAnimationCurve"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Path, "m_Path");
        transfer.Transfer(m_Times, "m_Times");
        transfer.Transfer(m_Values, "m_Values");
        transfer.Transfer(m_Slopes, "m_Slopes");
        transfer.Transfer(m_PreInfinity, "m_PreInfinity");
        transfer.Transfer(m_PostInfinity, "m_PostInfinity");
    }
};
