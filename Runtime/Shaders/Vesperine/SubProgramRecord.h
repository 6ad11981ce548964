#pragma once

#include "Runtime/Shaders/Vesperine/ParserSubProgram.h"
#include "Runtime/Shaders/Vesperine/ShaderErrors.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Vesperine
{
// The binary form of one precompiled sub-program inside a shader's blob:
// little-endian 32-bit words, strings as a length word and their bytes
// padded to 4. Layout: magic, program type, three ignored words, keywords,
// code, flags, channel bindings, parameter groups (the first global, the
// others constant buffers) and resources (textures, constant-buffer
// bindings, buffers).
constexpr uint32_t kSubProgramRecordMagic = 0x0C02C8A6;

// The program type of a record; 0 when it is shorter than 8 bytes or is no
// record at all.
int PeekSubProgramType(const uint8_t* bytes, size_t length);

// Decodes a record. Every count and length is checked against the bytes
// left before anything is reserved; a short or malformed record gives null
// and "Failed to load GpuProgram from binary shader data in '<shader>'."
// (error) in messages. A channel binding outside the valid pairs is left out
// with "Invalid channel binding (<source> to <target>)" (error).
std::unique_ptr<ParserSubProgram> DecodeSubProgramRecord(const uint8_t* bytes, size_t length,
                                                         const char* shaderName, ShaderErrors& messages);
} // namespace Vesperine
