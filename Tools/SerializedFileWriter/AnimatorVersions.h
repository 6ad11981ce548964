#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Transfer/TypeTree.h"

#include <cstdint>

class Animator;
class SerializedFileWriter;

// An `Animator` component in the stored versions our reader converts, for tests and fuzz seeds (the builder
// writes only the current one). Version 3 is the component's own transfer. Version 2 has no "m_UpdateMode";
// its forms store the bool "m_AnimatePhysics" (true for update mode 1) or, as the oldest files, nothing.
enum class StoredAnimatorForm
{
    kCurrent,
    kAnimatePhysics,
    kWithoutAnimatePhysics,
};

// The component's stored tree and bytes (our byte order) in the given form.
void WriteAnimatorVersion(Animator& animator, StoredAnimatorForm form, TypeTree& tree,
                          dynamic_array<uint8_t>& bytes);

// Adds the component to a file in the given form: the file's type for class 95 is that form's tree (added
// with the first component; a file holds components of one form).
void AddAnimatorVersion(SerializedFileWriter& writer, int64_t localID, Animator& animator,
                        StoredAnimatorForm form);
