#pragma once

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Runtime/Transfer/SerializeTestUtilities.h"
#include "Tools/OrvelBuild/ShaderCompiler.h"

#include <gtest/gtest.h>

#include <string>

// Shader source as the content builder stores it (its OpenGL ES programs
// compiled into the blob), loaded as a registered shader of a new instance
// ID; null (with a test failure) when it does not compile or load. The
// current device makes its programs; the caller destroys the shader before
// the device goes.
inline Shader* LoadCompiledShader(const std::string& source)
{
    ShaderBlobWriter::StoredShader stored;
    ShaderCompileError error;
    if (!CompileShader(source, stored, error))
    {
        ADD_FAILURE() << "line " << error.line << ": " << error.message;
        return nullptr;
    }
    auto* shader = static_cast<Shader*>(ProduceObject<Shader>(kMemBaseObject, kCreationModeNormal));
    Object::RegisterWithNewInstanceID(shader);
    if (!ReadFromBytes<BinaryStreamReader>(*shader, WriteToBytes(stored)))
    {
        ADD_FAILURE() << "the stored shader does not read back";
        DestroyObjectInstance(shader);
        return nullptr;
    }
    shader->AfterLoadThreaded();
    shader->AfterLoad(0);
    return shader;
}
