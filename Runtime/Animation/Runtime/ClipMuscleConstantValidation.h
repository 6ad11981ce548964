#pragma once

#include "Runtime/Animation/Runtime/ClipMuscleConstant.h"

#include <cstdint>

// The check a muscle clip passes after every read before anything samples it:
// the samplers read its key stream, dense rows, constants and index table
// without bounds checks of their own, so every index and count a file gives
// is compared here with the arrays it addresses.
namespace trovant
{

// S + D + C of the constant's clip; 0 without a clip.
uint32_t GetClipCurveCount(const ClipMuscleConstant& constant);
uint32_t GetClipCurveCount(const Clip& clip);

// Null when the constant is sound, else a short description of the first
// broken field (static text). Checked: every frame of the key stream (its
// header and keys inside the data, at least one key, ascending finite times,
// key curve indices below S, finite key coefficients), the closing frame at +infinity of a non-empty
// stream, no more streamed curves than keys (none without a stream), the dense rows (a finite rate and begin
// time, at least one frame when it has curves, F x D finite samples within its array), finite constants,
// every humanoid index -1 or a curve of the clip, and a binding of no more values than curves.
const char* FindClipMuscleConstantFault(const ClipMuscleConstant& constant);

} // namespace trovant
