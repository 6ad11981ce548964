#pragma once

#include <cstdint>

// The process-wide registry of shader keyword names. Every name gets a small
// index at first use, in registration order from 0; at most 128 exist, and the
// 31 built-in names (lights, shadows, lightmaps, fog, ...) always hold indices
// 0 to 30. Indices never change while the registry exists. Names are compared
// byte for byte (case-sensitive). Main thread; no lock.
constexpr int32_t kMaxShaderKeywords = 128;

// Creates the registry with the built-in names; does nothing when it exists.
void RegisterBuiltinShaderKeywords();
// The index of name, registering a copy when it is new. With every index taken
// a new name is not registered: the error naming it and the registered names
// is logged once and -1 is answered, which every keyword set ignores.
int32_t GetShaderKeywordIndex(const char* name);
// The name registered with index; "" for an index without one.
const char* GetShaderKeywordName(int32_t index);
// Frees the registry; the next use registers the built-ins again.
void CleanupShaderKeywords();
