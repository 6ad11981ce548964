#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Transfer/TypeTree.h"

#include <cstdint>

class AnimationClip;
class SerializedFileWriter;

// An animation clip in the stored versions our reader converts, for tests and fuzz seeds (the builder writes
// only the current one). Version 6 is the clip's own transfer. Versions 5 and 4 store "m_AnimationType" (1
// for a legacy clip, 2 otherwise) where version 6 stores "m_Legacy", and otherwise the same fields; version 4
// also names the root motion of a clip that is not humanoid "MotionT.*"/"MotionQ.*" on its Animator float
// curves, as files of that version did. Reading any of them back gives the same clip, except that a version
// 4 clip that is not humanoid and animates "MotionT.*" itself comes back with those curves named "Root".

constexpr int16_t kOldestStoredClipVersion = 4;
constexpr int16_t kCurrentStoredClipVersion = 6;

// The clip's stored tree and bytes (our byte order) in the given version; false, with both empty, for a
// version outside 4 to 6. Like the clip's own write pass, this gives a clip without a muscle clip a default
// one (its recorded size stays 0).
bool WriteAnimationClipVersion(AnimationClip& clip, int16_t version, TypeTree& tree,
                               dynamic_array<uint8_t>& bytes);

// Adds the clip to a file in the given version: the file's type for class 74 is that version's tree (added
// with the first clip; a file holds clips of one version). False for a version outside 4 to 6.
bool AddAnimationClipVersion(SerializedFileWriter& writer, int64_t localID, AnimationClip& clip,
                             int16_t version);
