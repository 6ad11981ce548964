#pragma once

#include <lzma/Types.h>

// Allocation hooks that route the LZMA SDK's memory through the memory
// manager (label File, 16-byte alignment).
ISzAlloc* GetLzmaAllocator();
