#pragma once

#include <string>
#include <vector>

// Plain records of the parameters a GPU program declares, as shader source
// and binary sub-program records name them, before any device turns them
// into its own parameter lists. Names are the property names as written.

enum ShaderParamType : int
{
    kShaderParamFloat = 0,
    kShaderParamInt = 1,
    kShaderParamBool = 2,
    kShaderParamHalf = 3,
    kShaderParamShort = 4,
};

// A scalar or vector value: count components.
struct ShaderValueParameterRecord
{
    std::string name;
    int dataType = kShaderParamFloat;
    int index = 0;
    int count = 1;
};

struct ShaderMatrixParameterRecord
{
    std::string name;
    int dataType = kShaderParamFloat;
    int index = 0;
    int rowCount = 4;
};

// sampler -1: the texture has no sampler of its own.
struct ShaderTextureParameterRecord
{
    std::string name;
    int index = 0;
    int samplerIndex = 0;
    int dimension = 2;
};

struct ShaderBufferParameterRecord
{
    std::string name;
    int index = 0;
};

struct ShaderConstantBufferRecord
{
    std::string name;
    int size = 0;
    std::vector<ShaderValueParameterRecord> values;
    std::vector<ShaderMatrixParameterRecord> matrices;
};

struct ShaderConstantBufferBindingRecord
{
    std::string name;
    int index = 0;
};

// A vertex source channel bound to a shader input.
struct ShaderChannelBindingRecord
{
    int source = 0;
    int target = 0;
};
