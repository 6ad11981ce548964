/*
 * Queries a linked GL program for its active resources and records them in GpuProgramParameters.
 * BuildGlslProgramParameters makes the program current, runs a Reflection over it, registers the
 * constant buffers found and seals the result. Inside Run the order carries data: atomic counter
 * buffers are listed before the uniforms that index them, and the uniforms collect the counters
 * that storage blocks look up at the end. Each uniform is named, located, classified by ShapeOf
 * and handed to the Add method for its kind.
 */
#include "Runtime/Graphics/Device/GLES/GlslReflectionGLES.h"

#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GLES/GLWrapperGLES.h"
#include "Runtime/Graphics/Device/GLES/GlslGpuProgramGLES.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GpuProgramParameters.h"
#include "Runtime/Graphics/DeviceSupport/FastPropertyName.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"

#include <cstring>
#include <string>

namespace
{
// Size of the name buffers, terminator included; GL cuts a longer name to 1023 characters.
constexpr GLsizei kMaxNameLength = 1024;
// Keeps element suffixes within two digits: the last element registered is number 98.
constexpr int32_t kMaxArraySize = 99;

struct Alias
{
    const char* glName;
    const char* builtinName;
};

// The fixed-function light state some programs still name, fed from the built-in vectors.
constexpr Alias kAliases[] = {
    {"_glesLightSource[0].diffuse", "orvel_LightColor0"},
    {"_glesLightSource[1].diffuse", "orvel_LightColor1"},
    {"_glesLightSource[2].diffuse", "orvel_LightColor2"},
    {"_glesLightSource[3].diffuse", "orvel_LightColor3"},
    {"_glesLightSource[0].position", "orvel_LightPosition0"},
    {"_glesLightSource[1].position", "orvel_LightPosition1"},
    {"_glesLightSource[2].position", "orvel_LightPosition2"},
    {"_glesLightSource[3].position", "orvel_LightPosition3"},
    {"_glesLightSource[0].spotDirection", "orvel_SpotDirection0"},
    {"_glesLightSource[1].spotDirection", "orvel_SpotDirection1"},
    {"_glesLightSource[2].spotDirection", "orvel_SpotDirection2"},
    {"_glesLightSource[3].spotDirection", "orvel_SpotDirection3"},
    {"_glesLightSource[0].atten", "orvel_LightAtten0"},
    {"_glesLightSource[1].atten", "orvel_LightAtten1"},
    {"_glesLightSource[2].atten", "orvel_LightAtten2"},
    {"_glesLightSource[3].atten", "orvel_LightAtten3"},
    {"_glesLightModel.ambient", "glstate_lightmodel_ambient"},
};

// Aliases must match the whole name; otherwise a leading "hlslcc_zcmp" is dropped, so
// "hlslcc_zcmp_ShadowMap" registers as "_ShadowMap". A trailing "[0]" survives, which
// ReflectUniform relies on when it shortens both names. The result is for registration only; GL
// lookups need the original name.
std::string RegisteredName(const char* glName)
{
    for (const Alias& alias : kAliases)
        if (std::strcmp(glName, alias.glName) == 0)
            return alias.builtinName;
    constexpr size_t kPrefix = 11; // "hlslcc_zcmp"
    if (std::strncmp(glName, "hlslcc_zcmp", kPrefix) == 0)
        return glName + kPrefix;
    return glName;
}

enum class Kind
{
    None,
    Value,
    Matrix,
    Texture,
    Image,
    AtomicCounter,
};

// What ShapeOf derives from a GL type. dataType is 0 for float, 1 for int, 2 for bool and 5 for
// unsigned int; a vector has one row and its length in columns. dimension is set for textures
// alone: 2 for 2D, 3 for 3D, 4 for cube.
struct UniformShape
{
    Kind kind = Kind::None;
    int32_t dataType = 0;
    int32_t rows = 0;
    int32_t columns = 0;
    int32_t dimension = 0;
};

// A type without a case gets Kind::None and ReflectUniform then registers nothing for it;
// GL_FLOAT_MAT2 is one such type. A new type needs a case here before it can reach the parameters.
UniformShape ShapeOf(GLenum type, bool hasCompute)
{
    switch (type)
    {
    case GL_FLOAT:
        return {Kind::Value, 0, 1, 1};
    case GL_FLOAT_VEC2:
        return {Kind::Value, 0, 1, 2};
    case GL_FLOAT_VEC3:
        return {Kind::Value, 0, 1, 3};
    case GL_FLOAT_VEC4:
        return {Kind::Value, 0, 1, 4};
    case GL_INT:
        return {Kind::Value, 1, 1, 1};
    case GL_INT_VEC2:
        return {Kind::Value, 1, 1, 2};
    case GL_INT_VEC3:
        return {Kind::Value, 1, 1, 3};
    case GL_INT_VEC4:
        return {Kind::Value, 1, 1, 4};
    case GL_BOOL:
        return {Kind::Value, 2, 1, 1};
    case GL_BOOL_VEC2:
        return {Kind::Value, 2, 1, 2};
    case GL_BOOL_VEC3:
        return {Kind::Value, 2, 1, 3};
    case GL_BOOL_VEC4:
        return {Kind::Value, 2, 1, 4};
    case GL_UNSIGNED_INT:
        return {Kind::Value, 5, 1, 1};
    case GL_UNSIGNED_INT_VEC2:
        return {Kind::Value, 5, 1, 2};
    case GL_UNSIGNED_INT_VEC3:
        return {Kind::Value, 5, 1, 3};
    case GL_UNSIGNED_INT_VEC4:
        return {Kind::Value, 5, 1, 4};
    case GL_FLOAT_MAT3:
        return {Kind::Matrix, 0, 3, 3};
    case GL_FLOAT_MAT4:
        return {Kind::Matrix, 0, 4, 4};
    case GL_SAMPLER_2D:
    case GL_SAMPLER_2D_SHADOW:
        return {Kind::Texture, 0, 0, 0, 2};
    case GL_SAMPLER_3D:
        return {Kind::Texture, 0, 0, 0, 3};
    case GL_SAMPLER_CUBE:
    case GL_SAMPLER_CUBE_SHADOW:
        return {Kind::Texture, 0, 0, 0, 4};
    case GL_UNSIGNED_INT_ATOMIC_COUNTER:
        // The counter buffer bindings are gathered only with compute support, so without it a
        // counter is passed over.
        return hasCompute ? UniformShape{Kind::AtomicCounter} : UniformShape{};
    case GL_IMAGE_2D:
    case GL_IMAGE_3D:
    case GL_IMAGE_CUBE:
    case GL_IMAGE_2D_ARRAY:
    case GL_INT_IMAGE_2D:
    case GL_INT_IMAGE_3D:
    case GL_INT_IMAGE_CUBE:
    case GL_INT_IMAGE_2D_ARRAY:
    case GL_UNSIGNED_INT_IMAGE_2D:
    case GL_UNSIGNED_INT_IMAGE_3D:
    case GL_UNSIGNED_INT_IMAGE_CUBE:
    case GL_UNSIGNED_INT_IMAGE_2D_ARRAY:
        return {Kind::Image};
    default:
        return {};
    }
}

// An atomic counter remembered until the storage blocks are reflected. nameID is that of the
// buffer it belongs to, with the "_counter" ending removed, so it can be compared directly with a
// block's name.
struct Counter
{
    int32_t nameID;
    int32_t binding;
    int32_t offset;
};

// What one active uniform is and where it lives: its GL name (for location
// lookups), the name it is registered under, and either a location or, for a
// block member or an atomic counter, an offset inside the block.
struct Uniform
{
    std::string glBase; // an array's GL name without "[0]", for element lookups
    std::string base;   // an array's registered name without "[0]"
    std::string name;   // the registered name; "C0" for a uniform reported as "C[0]"
    GLint size = 0;
    GLenum type = 0;
    GLint location = -1;
    GLint block = -1;
};

// Works for a single Run: m_Counters is filled on the way and not cleared, and the wrapper,
// parameters and collector are borrowed, so they must outlive the object.
class Reflection
{
public:
    Reflection(GLWrapperGLES& wrapper, uint32_t program, GpuProgramParameters& params,
               std::vector<int32_t>* collector)
        : m_GL(wrapper.gl), m_Caps(wrapper.GetCaps()), m_Program(program), m_Params(params),
          m_Collector(collector)
    {
    }

    // AddCounter reads the atomic counter bindings, so those are listed before the uniform loop.
    // ReflectStorageBlocks reads m_Counters, which that loop fills, so it comes last. Swapping
    // either pair would leave the lookups without their data.
    void Run()
    {
        if (m_Caps.gles.hasUniformBuffers)
            ReflectUniformBlocks();
        if (m_Caps.hasComputeShaders)
            ReflectAtomicCounterBuffers();
        GLint count = 0;
        m_GL.GetProgramiv(m_Program, GL_ACTIVE_UNIFORMS, &count);
        for (GLint index = 0; index < count; ++index)
            ReflectUniform(GLuint(index));
        if (m_Caps.hasComputeShaders)
            ReflectStorageBlocks();
    }

private:
    // Without the entry point the count is 0, so the loops built on it do nothing.
    GLint ResourceCount(GLenum interface) const
    {
        GLint count = 0;
        if (m_GL.GetProgramInterfaceiv)
            m_GL.GetProgramInterfaceiv(m_Program, interface, GL_ACTIVE_RESOURCES, &count);
        return count;
    }

    // Fetches exactly one integer property; -1 means the driver offers no such query or wrote no
    // value.
    GLint ResourceValue(GLenum interface, GLuint index, GLenum property) const
    {
        GLint value = -1;
        if (m_GL.GetProgramResourceiv)
            m_GL.GetProgramResourceiv(m_Program, interface, index, 1, &property, 1, nullptr, &value);
        return value;
    }

    void ReflectUniformBlocks()
    {
        GLint count = 0;
        m_GL.GetProgramiv(m_Program, GL_ACTIVE_UNIFORM_BLOCKS, &count);
        for (GLint index = 0; index < count; ++index)
        {
            char name[kMaxNameLength] = {};
            m_GL.GetActiveUniformBlockName(m_Program, GLuint(index), kMaxNameLength, nullptr, name);
            GLint size = 0;
            m_GL.GetActiveUniformBlockiv(m_Program, GLuint(index), GL_UNIFORM_BLOCK_DATA_SIZE, &size);
            // Binding and block index are made equal, so the index stored with the constant buffer
            // is also the binding point to attach it to.
            m_GL.UniformBlockBinding(m_Program, GLuint(index), GLuint(index));
            m_Params.AddConstantBuffer(name, size, int32_t(index));
        }
    }

    void ReflectAtomicCounterBuffers()
    {
        const GLint count = ResourceCount(GL_ATOMIC_COUNTER_BUFFER);
        // Bindings are added in buffer index order because AddCounter uses the buffer index as a
        // subscript into this list.
        for (GLint index = 0; index < count; ++index)
            m_Params.AddAtomicCounterBinding(
                ResourceValue(GL_ATOMIC_COUNTER_BUFFER, GLuint(index), GL_BUFFER_BINDING));
    }

    void ReflectStorageBlocks()
    {
        const GLint count = ResourceCount(GL_SHADER_STORAGE_BLOCK);
        for (GLint index = 0; index < count; ++index)
        {
            char name[kMaxNameLength] = {};
            m_GL.GetProgramResourceName(m_Program, GL_SHADER_STORAGE_BLOCK, GLuint(index), kMaxNameLength,
                                        nullptr, name);
            const GLint binding = ResourceValue(GL_SHADER_STORAGE_BLOCK, GLuint(index), GL_BUFFER_BINDING);
            const int32_t nameID = PropertyNameToID(name);
            int32_t counterBinding = -1, counterOffset = 0;
            // Pairs a block with its counter by name: a block "Particles" finds the counter
            // collected from the uniform "Particles_counter". With no match the binding stays -1
            // and the offset 0.
            for (const Counter& counter : m_Counters)
                if (counter.nameID == nameID)
                {
                    counterBinding = counter.binding;
                    counterOffset = counter.offset;
                    break;
                }
            m_Params.AddBufferParam(binding, name, m_Collector, counterBinding, counterOffset);
        }
    }

    // Where a uniform with no location of its own lives: its block offset and block, or the
    // atomic-counter buffer it belongs to.
    void LocateInBlock(GLuint index, Uniform& uniform) const
    {
        // Without this query both location and block stay -1.
        if (!m_GL.GetActiveUniformsiv)
            return;
        // From here on location holds a byte offset, not a GL location; a block index of 0 or more
        // tells the two apart.
        m_GL.GetActiveUniformsiv(m_Program, 1, &index, GL_UNIFORM_OFFSET, &uniform.location);
        m_GL.GetActiveUniformsiv(m_Program, 1, &index, GL_UNIFORM_BLOCK_INDEX, &uniform.block);
        // A negative block index means the uniform is in no uniform block, so the atomic counter
        // buffer is asked for instead. block can therefore index two different lists, and the
        // uniform's type decides which one is meant.
        if (uniform.block < 0)
            uniform.block = ResourceValue(GL_UNIFORM, index, GL_ATOMIC_COUNTER_BUFFER_INDEX);
    }

    // Registers one active uniform. glBase keeps the GL spelling for later lookups while base and
    // name carry the registered spelling, so the two must not be mixed. For "C[0]" of size 4 this
    // gives glBase "C", base "C" and name "C0".
    void ReflectUniform(GLuint index)
    {
        char name[kMaxNameLength] = {};
        GLsizei length = 0;
        Uniform uniform;
        m_GL.GetActiveUniform(m_Program, index, kMaxNameLength, &length, &uniform.size, &uniform.type, name);
        // GLSL reserves the "gl_" prefix for built-in variables, which have no property to be fed
        // from.
        if (std::strncmp(name, "gl_", 3) == 0)
            return;
        uniform.glBase = name;
        uniform.name = RegisteredName(name);
        uniform.location = m_GL.GetUniformLocation(m_Program, name);
        // GL gives no location to members of uniform blocks or to atomic counters, so -1 sends
        // them to the offset query.
        if (uniform.location == -1)
            LocateInBlock(index, uniform);

        bool endsWithZero = false;
        const bool isArray = IsArrayParamName(name, uint32_t(length), uniform.size, &endsWithZero);
        if (isArray && uniform.size > kMaxArraySize)
        {
            ORVEL_LOG_ERROR("GLSL: array sizes larger than 99 not supported");
            // Clamped before the Add methods loop over the size, so an array of 120 registers
            // elements 0 to 98 and the rest get no parameter.
            uniform.size = kMaxArraySize;
        }
        if (isArray && endsWithZero)
        {
            // "C[0]" stands for the array C, whose first element is registered as "C0".
            uniform.glBase.resize(uniform.glBase.size() - 3);
            // Both names still end in "[0]" here, so the same three characters come off each. base
            // must be copied before the digit is added, since element names are built as base plus
            // index.
            uniform.name.resize(uniform.name.size() - 3);
            uniform.base = uniform.name;
            uniform.name += '0';
        }
        else
        {
            uniform.base = uniform.name;
        }
        const UniformShape shape = ShapeOf(uniform.type, m_Caps.hasComputeShaders);
        switch (shape.kind)
        {
        case Kind::Value:
            AddValue(uniform, shape);
            break;
        case Kind::Matrix:
            AddMatrix(uniform, shape);
            break;
        case Kind::Texture:
            AddTexture(uniform, shape);
            break;
        case Kind::Image:
            AddImage(uniform);
            break;
        case Kind::AtomicCounter:
            AddCounter(uniform);
            break;
        case Kind::None:
            break;
        }
    }

    // An element's location: looked up by "base[e]", or 16 bytes a step inside a block.
    GLint ElementLocation(const Uniform& uniform, int32_t element) const
    {
        // std140 rounds the stride of scalar and vector arrays up to 16 bytes, so element 3 of a
        // float array at offset 32 lies at 32 + 48 = 80.
        if (uniform.block >= 0)
            return uniform.location + 16 * element;
        const std::string elementName = uniform.glBase + "[" + std::to_string(element) + "]";
        return m_GL.GetUniformLocation(m_Program, elementName.c_str());
    }

    // An array is registered once as a whole, under its base name with 0 columns, and then once
    // per element. A vec4 C[3] at block offset 32 yields C at 32, then C0 at 32, C1 at 48 and C2
    // at 64.
    void AddValue(const Uniform& uniform, const UniformShape& shape)
    {
        if (uniform.size <= 1)
        {
            m_Params.AddVectorParam(uniform.location, shape.dataType, shape.columns, uniform.name.c_str(),
                                    uniform.block, m_Collector);
            return;
        }
        GLint base = m_GL.GetUniformLocation(m_Program, uniform.glBase.c_str());
        // Block members have no location to look up, so the offset found earlier serves as the
        // array's base.
        if (base == -1)
            base = uniform.location;
        m_Params.AddVectorParam(base, shape.dataType, 0, uniform.base.c_str(), uniform.block, m_Collector);
        for (int32_t element = 0; element < uniform.size; ++element)
        {
            const std::string elementName = uniform.base + std::to_string(element);
            m_Params.AddVectorParam(ElementLocation(uniform, element), shape.dataType, shape.columns,
                                    elementName.c_str(), uniform.block, m_Collector);
        }
    }

    // Unlike AddValue, an array gets no entry under its base name; only the numbered elements are
    // registered.
    void AddMatrix(const Uniform& uniform, const UniformShape& shape)
    {
        if (uniform.size < 2)
        {
            m_Params.AddMatrixParam(uniform.location, 0, shape.rows, shape.columns, uniform.name.c_str(),
                                    uniform.block, m_Collector);
            return;
        }
        for (int32_t element = 0; element < uniform.size; ++element)
        {
            const std::string elementName = uniform.base + std::to_string(element);
            m_Params.AddMatrixParam(ElementLocation(uniform, element), 0, shape.rows, shape.columns,
                                    elementName.c_str(), uniform.block, m_Collector);
        }
    }

    void AddTexture(const Uniform& uniform, const UniformShape& shape)
    {
        // The number of textures registered so far is the next free unit, so units run from 0
        // without gaps in the order the uniforms are visited.
        const int32_t unit = int32_t(m_Params.GetTextureParams().size());
        // Uniform1i writes to the program in use, not to m_Program by name, so the program being
        // reflected must already be current.
        m_GL.Uniform1i(uniform.location, unit);
        m_Params.AddTextureParam(unit, -1, uniform.name.c_str(), shape.dimension, m_Collector);
    }

    void AddImage(const Uniform& uniform)
    {
        GLint unit = 0;
        // Image units are fixed by the shader's layout in OpenGL ES, so the unit is read back here
        // where a sampler's is assigned.
        m_GL.GetUniformiv(m_Program, uniform.location, &unit);
        m_Params.AddImageParam(uniform.name.c_str(), unit, m_Collector);
    }

    // Only names with the "_counter" ending are kept, for ReflectStorageBlocks to match. The
    // ending has 8 characters, so the minimum of 9 leaves at least one for the buffer's name and
    // keeps the subtraction from wrapping below zero.
    void AddCounter(const Uniform& uniform)
    {
        constexpr std::string_view kSuffix = "_counter";
        const std::string& name = uniform.name;
        if (name.size() < 9 || name.compare(name.size() - kSuffix.size(), kSuffix.size(), kSuffix) != 0)
            return;
        const std::vector<int32_t>& bindings = m_Params.GetAtomicCounterBindings();
        // The buffer index comes from the driver: one outside the list has no binding.
        const int32_t binding = uniform.block >= 0 && size_t(uniform.block) < bindings.size()
                                    ? bindings[size_t(uniform.block)]
                                    : -1;
        const std::string rest = name.substr(0, name.size() - kSuffix.size());
        // location holds the counter's byte offset inside its buffer, not a GL location.
        m_Counters.push_back({PropertyNameToID(rest.c_str()), binding, uniform.location});
    }

    const GLEntryPoints& m_GL;
    const GraphicsCaps& m_Caps;
    uint32_t m_Program;
    GpuProgramParameters& m_Params;
    std::vector<int32_t>* m_Collector;
    std::vector<Counter> m_Counters;
};
} // namespace

// Neither makes the program current nor seals the parameters: a direct caller must do the first
// beforehand, or the sampler units go to another program.
void ReflectGlslProgram(GLWrapperGLES& wrapper, uint32_t program, GpuProgramParameters& params,
                        std::vector<int32_t>* nameCollector)
{
    Reflection(wrapper, program, params, nameCollector).Run();
}

void BuildGlslProgramParameters(GLWrapperGLES& wrapper, const GlslGpuProgramGLES& program,
                                GpuProgramParameters& params, std::vector<int32_t>* nameCollector)
{
    if (program.GetProgram() == 0)
        return;
    // Must precede reflection, which sets sampler units on the current program. HasTessellation
    // reads the stage flags, so the program object must have finished building.
    wrapper.UseProgram(program.GetProgram(), program.HasTessellation());
    ReflectGlslProgram(wrapper, program.GetProgram(), params, nameCollector);
    // With no device yet the registration is skipped, but the buffers remain in the parameters.
    if (GfxDevice* device = GetBackendGfxDevice())
        for (const ConstantBufferParam& buffer : params.GetConstantBuffers())
            device->RegisterConstantBuffer(buffer.nameID, buffer.size);
    // Comes last, once no more parameters will be added.
    params.SealParams();
}
