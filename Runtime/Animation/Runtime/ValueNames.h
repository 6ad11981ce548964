#pragma once

#include <cstdint>

// The value names fixed by the runtime itself: the components of bound
// transform curves ("PositionX" ... "ScaleZ"), which mark the kind of a
// muscle clip's generic curves, and the runtime's internal vocabulary
// ("GravityWeight", state, transition, feet and pivot quantities). An
// entry's position is its value-name index and never changes; its
// identifier is the CRC-32 of the name.
namespace trovant
{

constexpr uint32_t kValueNameCount = 103;

// Indices looked up by position.
enum ValueNameIndex : uint32_t
{
    kGravityWeightValueName = 43,
    kPositionXValueName = 92,
    kQuaternionXValueName = 95,
    kScaleXValueName = 99,
};

struct ValueName
{
    uint32_t m_ID;
    const char* m_Name;
};

struct ValueNameTable
{
    ValueName m_Names[kValueNameCount];
};

// Built on first use, once, whichever threads ask first; read-only after.
const ValueNameTable& GetValueNameTable();
// The identifier of entry index (below kValueNameCount).
uint32_t GetValueNameID(uint32_t index);

} // namespace trovant
