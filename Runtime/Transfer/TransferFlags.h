#pragma once

#include <cstdint>

// Option bits of a serialization pass, set by whoever starts it.
enum TransferOptions : uint32_t
{
    kTransferNone = 0,
    kReadWriteFromSerializedFile = 0x1,
    kIgnoreIndexExemptFields = 0x20, // index-exempt fields get node index -1
    kSwapEndianess = 0x200,
    kBuildTypeTreeForComparison = 0x2000,
    kIgnoreHierarchyLinks = 0x4000, // object copies leave hierarchy links out
    kLoadingOnPreloadThread = 0x800000,
};

// Meta flags transferred with every field and kept in type trees.
enum TransferMetaFlags : uint32_t
{
    kNoTransferFlags = 0,
    kStrongPPtrMask = 0x40,    // the ID collector follows this reference
    kIndexExemptFlag = 0x1000, // node index -1 under kIgnoreIndexExemptFields
    kAlignBytesFlag = 0x4000,  // the stream is aligned to 4 bytes after this field
    kAnyChildUsesAlignBytesFlag = 0x8000,
    kTransferUsingFlowMappingStyle = 0x200000, // a small compound value a text form writes on one line
};

// Adds meta flags to the node a value's own transfer has open; only the
// type-tree pass keeps them, the other passes have nothing to mark.
template <typename TransferFunction> void AddOwnMetaFlag(TransferFunction& transfer, uint32_t flags)
{
    if constexpr (requires { transfer.AddMetaFlag(flags); })
        transfer.AddMetaFlag(flags);
}

// The target platform value that means "the platform we run on".
constexpr int32_t kRunningPlatform = -2;
