#pragma once

#include <cstddef>
#include <cstdint>

namespace calvex
{
// Memory for managed objects with their collector records: blocks of size
// classes 16 bytes apart, up to kLargestPooledBytes, 16-byte aligned. A freed
// block waits on its thread's list for the next request of its class; a list
// that grows long hands a batch to the shared one, from which any thread
// refills. Objects made on one thread and freed on another (a loading
// thread's objects, freed at the main thread's safe point) so cycle through
// the pool rather than the system heap. Blocks are taken from the allocator
// hooks in slabs that stay with the pool for the rest of the process.
//
// A build with the address sanitizer pools nothing (SizeClassOf answers 0 for
// every size), so that reads of freed objects stay visible to it.
namespace BlockPool
{
constexpr size_t kLargestPooledBytes = 512;
constexpr uint32_t kSizeClassCount = kLargestPooledBytes / 16;

// The class (1 to kSizeClassCount) whose blocks hold bytes, or 0 when the
// pool does not serve that size.
uint32_t SizeClassOf(size_t bytes) noexcept;
// A block of the class (its contents undefined), or null when memory runs out.
void* Allocate(uint32_t sizeClass) noexcept;
// Takes back a block that Allocate gave for the same class.
void Free(void* block, uint32_t sizeClass) noexcept;
// Blocks waiting in the shared lists of a class (for tests).
size_t SharedFreeBlocks(uint32_t sizeClass) noexcept;
} // namespace BlockPool
} // namespace calvex
