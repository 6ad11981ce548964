#pragma once

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/Vesperine/ParserSubProgram.h"
#include "Runtime/Transfer/BinaryStreamReader.h"
#include "Runtime/Transfer/BinaryStreamWriter.h"
#include "Runtime/Transfer/MemoryCacheReader.h"
#include "Runtime/Transfer/MemoryCacheWriter.h"
#include "Tools/ShaderBlobWriter/ShaderBlobWriter.h"
#include "Tools/SubProgramRecordWriter/SubProgramRecordWriter.h"

#include <string>
#include <vector>

// Shaders for benchmarks on the recording device: a source whose passes name
// GPU programs 0 and 1 gets stand-in OpenGL ES 3 programs, is stored as the
// content builder stores it and read into a new, unregistered shader object.

// One stand-in OpenGL ES 3 sub-program record of the given code.
inline std::vector<uint8_t> StandInProgramRecord(const char* code)
{
    Vesperine::ParserSubProgram sub;
    sub.programType = 4;
    sub.code = code;
    sub.channels = {{0, 0}};
    return SubProgramRecordWriter::Write(sub);
}

// The source stored with a stand-in vertex (0) and fragment (1) program.
inline ShaderBlobWriter::StoredShader MakeStandInStoredShader(const char* name, const std::string& source)
{
    return ShaderBlobWriter::MakeStoredShader(
        name, source,
        {StandInProgramRecord("#version 300 es\nvoid main() {}"),
         StandInProgramRecord("#version 300 es\nprecision mediump float;")});
}

inline dynamic_array<uint8_t> StoredShaderBytes(ShaderBlobWriter::StoredShader stored)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter sink(bytes);
    BinaryStreamWriter writer;
    writer.GetCachedWriter().Start(&sink);
    stored.Transfer(writer);
    writer.GetCachedWriter().End();
    return bytes;
}

// A new shader object read from stored bytes and loaded.
inline Shader* ReadStoredShader(const dynamic_array<uint8_t>& bytes)
{
    auto* shader =
        static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    MemoryCacheReader input(bytes);
    BinaryStreamReader reader;
    reader.GetCachedReader().Start(&input, 0, bytes.size());
    shader->VirtualTransferRead(reader);
    reader.GetCachedReader().End();
    shader->AfterLoad(0);
    return shader;
}

inline Shader* LoadStandInShader(const char* name, const std::string& source)
{
    return ReadStoredShader(StoredShaderBytes(MakeStandInStoredShader(name, source)));
}
