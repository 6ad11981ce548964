#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The sub-program blob a shader asset stores: LZ4 block data that decodes to
// a directory (little-endian uint32 entry count, then per entry its offset
// from the start of the blob and its size) followed by the binary records the
// directory points at.

// Decodes compressed into blob (resized to decompressedSize). False, with the
// blob empty and error saying why, when decompressedSize is more than LZ4 can
// produce from that many bytes or the data does not decode to exactly that
// length.
bool DecodeShaderBlob(const uint8_t* compressed, size_t compressedSize, uint32_t decompressedSize,
                      dynamic_array<uint8_t>& blob, std::string& error);

// The bytes of entry index. False when the blob is empty, the index is not
// below the entry count, the count cannot fit the blob or the entry reaches
// past its end.
bool FindShaderBlobEntry(const dynamic_array<uint8_t>& blob, int32_t index, const uint8_t*& bytes,
                         size_t& length);
