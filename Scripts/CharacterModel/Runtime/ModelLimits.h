#pragma once

#include <cstdint>

// The bounds of a character model file that the reader and its validator hold
// a file to and the model writer never goes beyond. A plain header: the writer
// includes it without the library's classes.
namespace Puppet
{
// The file's first three bytes and the newest version the reader knows.
inline constexpr char kModelMagic[3] = {'m', 'o', 'c'};
inline constexpr int32_t kMaxModelVersion = 11;
// From this version on the object stream is followed by the end marker.
inline constexpr int32_t kFirstVersionWithEndMarker = 8;
inline constexpr uint32_t kEndMarker = 0x88888888u;

// A stream number (tag, length, count) takes at most four bytes of seven bits.
inline constexpr int32_t kMaxStreamNumber = (1 << 28) - 1;
// Objects inside objects (lists, and records, whose fields may hold records)
// deeper than this are a format error, so a file cannot exhaust the reader's
// stack.
inline constexpr int32_t kMaxListNesting = 64;

// A mesh's points, as the engine mesh indexes them with 16 bits.
inline constexpr int32_t kMaxMeshPoints = 65535;
// A grid deformer's lattice points, which a model state allocates for it
// whatever its key combinations.
inline constexpr int32_t kMaxGridPoints = 65535;
// Drawables of one model.
inline constexpr int32_t kMaxDrawables = 32767;
// |draw order| at most this, so differences of blended orders fit 32 bits.
inline constexpr int32_t kMaxDrawOrder = 1 << 20;
} // namespace Puppet
