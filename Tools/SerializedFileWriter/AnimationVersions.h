#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Transfer/TypeTree.h"

#include <cstdint>

class Animation;
class SerializedFileWriter;

// An `Animation` component in the stored versions our reader converts, for tests and fuzz seeds (the builder
// writes only the current one). Version 3 is the component's own transfer. Version 2 stores the bool
// "m_AnimateOnlyIfVisible" where version 3 stores "m_CullingType"; the writer stores true for culling type 1
// and false for any other, so reading it back gives culling type 1 or 0.

constexpr int16_t kOldestStoredAnimationVersion = 2;
constexpr int16_t kCurrentStoredAnimationVersion = 3;

// The component's stored tree and bytes (our byte order) in the given version; false, with both empty, for a
// version outside 2 and 3.
bool WriteAnimationVersion(Animation& animation, int16_t version, TypeTree& tree,
                           dynamic_array<uint8_t>& bytes);

// Adds the component to a file in the given version: the file's type for class 111 is that version's tree
// (added with the first component; a file holds components of one version). False for a version outside 2
// and 3.
bool AddAnimationVersion(SerializedFileWriter& writer, int64_t localID, Animation& animation,
                         int16_t version);
