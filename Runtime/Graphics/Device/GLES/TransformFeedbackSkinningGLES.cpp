/*
 * Skins vertices on the GPU by drawing them as points with rasterisation off and capturing the
 * vertex shader's outputs through transform feedback. UpdateSkinPoseGLES writes bone matrices into
 * a transport owned by the pose buffer: a uniform array, a uniform buffer or a texture.
 * SkinOnGPUGLES finds or builds the program for a job and queues the job; a call with flush set
 * runs the queue. A queued job uses its transport and buffers only at the flush, so they must stay
 * alive until then. Programs, the shared fragment shader and the queue sit in one static cache, to
 * be deleted or forgotten with the context.
 */
#include "Runtime/Graphics/Device/GLES/TransformFeedbackSkinningGLES.h"

#include "Runtime/Core/Callbacks/RuntimeStatic.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Graphics/Device/GLES/DataBufferGLES.h"
#include "Runtime/Graphics/Device/GLES/DataBufferPoolGLES.h"
#include "Runtime/Graphics/Device/GLES/GLEntryPointsGLES.h"
#include "Runtime/Graphics/Device/GLES/GLEnumTablesGLES.h"
#include "Runtime/Graphics/Device/GLES/GLWrapperGLES.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Math/Matrix4x4f.h"

#include <algorithm>
#include <map>
#include <vector>

namespace
{
// These bits go into ProgramKey unshifted, so the key's other fields must stay clear of bits 1 and
// 7.
constexpr uint32_t kNormalBit = 1u << 1;
constexpr uint32_t kTangentBit = 1u << 7;
constexpr int32_t kTextureDimension2D = 2;
constexpr int32_t kFloat4Row = 25;
constexpr int32_t kTopologyPoints = 5;
constexpr int32_t kFragmentStage = 4;
constexpr int32_t kVertexFormatFloat = 0;
constexpr int32_t kVertexFormatUInt32 = 4;
constexpr int32_t kGeneralDynamicUsage = 8;
constexpr int32_t kTextureCount = 3;

// Components divided by 4 are vec4 slots; ten are held back and a bone takes three. With 1024
// components that is (256 - 10) / 3 = 82. The callers require fewer bones than this, so 80 is the
// largest count padded to eights that fits.
int32_t UniformArrayBoneLimit(const GraphicsCaps& caps)
{
    return (caps.gles.maxVertexUniformComponents / 4 - 10) / 3;
}

// A bone is three vec4 rows, 48 bytes. A 16384-byte block holds 341 bones, so 336 is the largest
// padded count that passes.
bool UniformBufferHolds(const GraphicsCaps& caps, int32_t bones)
{
    return caps.gles.useUniformBuffersForBones && caps.gles.maxUniformBlockSize / 48 >= bones;
}

// Keeps the matrices in CPU memory and sends them at Bind, because uniform values belong to a
// program and the program is known only when the job runs.
class UniformArrayTransport final : public SkinTransportGLES
{
public:
    UniformArrayTransport(GLWrapperGLES& wrapper) : SkinTransportGLES(kUniformArray), m_Wrapper(wrapper) {}
    float* Map(int32_t floatCount) override
    {
        m_Floats.resize(size_t(floatCount));
        return m_Floats.data();
    }
    void Bind(int32_t location) override
    {
        // Writes to the program in use, so UseProgram must come first. The count is in vec4s,
        // three per bone.
        m_Wrapper.gl.Uniform4fv(location, GLsizei(m_Floats.size() / 4), m_Floats.data());
    }
    bool CanHold(int32_t bones) const override { return bones < UniformArrayBoneLimit(m_Wrapper.GetCaps()); }

private:
    GLWrapperGLES& m_Wrapper;
    std::vector<float> m_Floats;
};

// Holds the matrices in a pooled buffer object, so a bind only attaches the buffer and copies no
// matrices.
class UniformBufferTransport final : public SkinTransportGLES
{
public:
    UniformBufferTransport(GLWrapperGLES& wrapper) : SkinTransportGLES(kUniformBuffer), m_Wrapper(wrapper) {}
    ~UniformBufferTransport() override
    {
        if (m_Buffer != nullptr)
            m_Buffer->Release();
    }
    float* Map(int32_t floatCount) override
    {
        const int32_t size = floatCount * 4;
        // A buffer that was used recently is swapped rather than overwritten, since the GPU may
        // still be reading it; one that is too small is swapped as well.
        if (m_Buffer != nullptr && (m_Buffer->IsRecentlyUsed() || m_Buffer->GetCapacity() < size))
        {
            m_Buffer->Release();
            m_Buffer = nullptr;
        }
        if (m_Buffer == nullptr)
            m_Buffer = GetDataBufferPool().Get(size, kGeneralDynamicUsage, false);
        // With no buffer, the pose update stops before Commit, and a later Bind does nothing.
        if (m_Buffer == nullptr)
            return nullptr;
        m_Buffer->EnsureStorage(size);
        // Invalidating the range leaves its old contents undefined, so each matrix a mesh can
        // index has to be written anew before Commit.
        return static_cast<float*>(m_Buffer->Map(0, size, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT));
    }
    void Commit() override
    {
        if (m_Buffer == nullptr)
            return;
        // GL must not draw from a buffer that is still mapped, so this has to happen before the
        // job runs.
        m_Buffer->Unmap();
        m_Buffer->MarkWritten();
    }
    void Bind(int32_t) override
    {
        if (m_Buffer == nullptr)
            return;
        // Binding point 0 is the one BuildProgram assigns to MtxBlock, which is why the location
        // argument is ignored.
        m_Wrapper.BindUniformBufferBase(0, m_Buffer->GetName());
        m_Buffer->MarkUsed();
    }
    bool CanHold(int32_t bones) const override { return UniformBufferHolds(m_Wrapper.GetCaps(), bones); }

private:
    GLWrapperGLES& m_Wrapper;
    DataBufferGLES* m_Buffer = nullptr;
};

// Three textures in turn, so that a frame's upload never waits for the GPU reading the previous one.
class TextureTransport final : public SkinTransportGLES
{
public:
    TextureTransport(GLWrapperGLES& wrapper) : SkinTransportGLES(kTexture), m_Wrapper(wrapper)
    {
        for (uint32_t& texture : m_Textures)
            texture = m_Wrapper.GenTexture();
    }
    ~TextureTransport() override
    {
        for (uint32_t& texture : m_Textures)
            m_Wrapper.DeleteTexture(texture);
    }
    float* Map(int32_t floatCount) override
    {
        // Twelve floats make one bone: a texture row of three RGBA texels, one per matrix row. 96
        // floats fill a 3x8 texture.
        m_Bones = floatCount / 12;
        m_Floats.resize(size_t(floatCount));
        return m_Floats.data();
    }
    void Commit() override
    {
        uint32_t& texture = m_Textures[m_Current];
        m_Wrapper.BindTextureOnUnit(0, texture, kTextureDimension2D);
        // Heights start at 0, so the first Commit into each of the three textures gives it
        // storage. A texture too short for the pose is deleted and created again at the new
        // height, which also means setting its sampling parameters again.
        if (m_Heights[m_Current] < m_Bones)
        {
            m_Wrapper.DeleteTexture(texture);
            int32_t levels = 0;
            texture =
                m_Wrapper.CreateTexture(kTextureDimension2D, kFloat4Row, 1, 3, m_Bones, 1, false, levels);
            m_Wrapper.BindTextureOnUnit(0, texture, kTextureDimension2D);
            // Float texels cannot be filtered on every device: each is read at its centre.
            m_Wrapper.SetTextureParameters(kTextureDimension2D, 0, 1, 1, false, 0, 0, 0.0f);
            m_Heights[m_Current] = m_Bones;
        }
        m_Wrapper.UploadTextureImage(kTextureDimension2D, -1, kFloat4Row, 0, 3, m_Bones, 1,
                                     int32_t(m_Floats.size() * 4), m_Floats.data());
    }
    void Bind(int32_t) override
    {
        // Uses the texture the last Commit filled, so it must run before Finish moves on to the
        // next one. Unit 0 is the unit BuildProgram gives the sampler uniform.
        m_Wrapper.BindTextureOnUnit(0, m_Textures[m_Current], kTextureDimension2D);
        // A sampler object left on the unit would override the texture's point sampling.
        if (m_Wrapper.GetCaps().gles.hasSamplerObjects)
            m_Wrapper.BindSampler(0, 0);
    }
    void Finish() override
    {
        m_Wrapper.BindTextureOnUnit(0, 0, kTextureDimension2D);
        m_Current = (m_Current + 1) % kTextureCount;
    }
    // Each bone takes one texture row, so the height limit is the bone limit.
    bool CanHold(int32_t bones) const override { return m_Wrapper.GetCaps().maxTextureSize >= bones; }

private:
    GLWrapperGLES& m_Wrapper;
    std::vector<float> m_Floats;
    uint32_t m_Textures[kTextureCount] = {};
    int32_t m_Heights[kTextureCount] = {};
    int32_t m_Current = 0;
    int32_t m_Bones = 0;
};

SkinTransportGLES* MakeTransport(GLWrapperGLES& wrapper, SkinTransportGLES::Kind kind)
{
    switch (kind)
    {
    case SkinTransportGLES::kUniformArray:
        return new UniformArrayTransport(wrapper);
    case SkinTransportGLES::kUniformBuffer:
        return new UniformBufferTransport(wrapper);
    // The texture is the fallback here just as it is in ChooseSkinTransport.
    default:
        return new TextureTransport(wrapper);
    }
}

struct SkinProgram
{
    uint32_t program = 0;
    // The uniform location of "bones", or the block index of "MtxBlock".
    int32_t location = -1;
};

// Everything here belongs to one GL context. The fragment shader is shared by all the programs,
// and each program is stored under its ProgramKey.
struct SkinningPrograms
{
    uint32_t fragmentShader = 0;
    std::map<uint64_t, SkinProgram> programs;
    // Keyed by program name, so a flush runs the jobs of one program next to each other; jobs with
    // the same program keep the order they were queued in.
    std::multimap<uint32_t, SkinJobGLES> pending;
};

// Made on first use in the device's memory; the runtime's clean-up frees it
// (the GL objects die with their context).
RuntimeStatic<SkinningPrograms> s_Programs(kMemGfxDevice, alignof(SkinningPrograms), "GfxDevice",
                                           "TransformFeedbackSkinning", kRuntimeStaticCreateOnDemand);

// Creates the cache if it does not exist yet and may return null. Callers that only clean up or
// count therefore ask IsCreated first.
SkinningPrograms* Programs()
{
    return s_Programs.Get();
}

// Packs what changes the shader text into one number: channel bits at the bottom, bones per vertex
// from bit 16, the transport kind from bit 19 and the padded bone count from bit 25. Four bones
// per vertex with normals and tangents and 32 bones give 0x40000 + 0x82 + 0x40000000 = 0x40040082,
// plus the kind's share. Bones per vertex must stay below 8 to keep out of the kind's bits.
uint64_t ProgramKey(int32_t bonesPerVertex, uint32_t channelMask, int32_t kind, int32_t bones)
{
    return uint64_t(bonesPerVertex) * 0x10000u + (channelMask & (kNormalBit | kTangentBit)) +
           uint64_t(kind) * 0x80000u + uint64_t(bones) * 0x2000000u;
}

// OpenGL ES will not link a program without a fragment shader. Its output is never seen, because
// rasterisation is off while jobs run.
const char* const kFragmentText = "#version 300 es\n\nprecision lowp float;\nout vec4 outcol;\n"
                                  "void main(void) { outcol = vec4(1.0, 1.0, 1.0, 1.0); }\n";

// Returns the mat4 constructor with its first three arguments and no closing bracket;
// SkinningVertexProgramText adds the fourth argument and closes it.
std::string MatrixReadText(int32_t kind)
{
    switch (kind)
    {
    case SkinTransportGLES::kUniformBuffer:
        return "mat4( Matrices.bones[int(idx)*3 + 0], Matrices.bones[int(idx)*3 + 1], "
               "Matrices.bones[int(idx)*3 + 2]";
    case SkinTransportGLES::kTexture:
    {
        std::string text = "mat4(";
        // The three values are the centres of three texels across: 1/6, 1/2 and 5/6. Down the
        // texture, bone 2 of 8 is read at 2/8 + 1/16 = 0.3125, the centre of its row.
        for (const char* u : {"0.166", "0.5", "0.833"})
            text += std::string("textureLod(bones, vec2(") + u +
                    ", (float(idx) * max_bone_count_inv) + half_texel), 0.0), ";
        // Drops the last comma and space, as the caller supplies its own comma before the fourth
        // argument.
        text.resize(text.size() - 2);
        return text;
    }
    default:
        return "mat4( bones[int(idx)*3 + 0], bones[int(idx)*3 + 1], bones[int(idx)*3 + 2]";
    }
}

std::string BlendText(int32_t bonesPerVertex)
{
    // With one bone per vertex the index is a single int and there are no weights, so the matrix
    // is used as it is.
    if (bonesPerVertex != 2 && bonesPerVertex != 4)
        return " mat4 localToWorldMatrix = GET_MATRIX(in_boneIndices);\n";
    std::string text = " mat4 localToWorldMatrix = GET_MATRIX(in_boneIndices.x) * in_boneWeights[0];\n";
    const char components[] = "xyzw";
    // The first bone is always read; the others are added only when their weight is above zero,
    // which saves reading matrices that would add nothing. For two bones only the y component gets
    // a test.
    for (int32_t bone = 1; bone < bonesPerVertex; ++bone)
    {
        const std::string index = std::to_string(bone);
        text += "\tif(in_boneWeights[" + index +
                "] > 0.0)\n\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices." + components[bone] +
                ") * in_boneWeights[" + index + "] ;\n ";
    }
    return text;
}

// Builds, links and caches the program; 0 (with the error printed) when it fails.
uint32_t BuildProgram(GLWrapperGLES& wrapper, SkinningPrograms& cache, const SkinJobGLES& job,
                      SkinProgram& entry)
{
    // Compiled once and then shared. A failure leaves the name at 0, so the next build tries
    // again.
    if (cache.fragmentShader == 0)
    {
        cache.fragmentShader = wrapper.CreateShader(kFragmentStage, kFragmentText);
        if (!wrapper.CheckShader(cache.fragmentShader))
        {
            cache.fragmentShader = 0;
            ORVEL_LOG_ERROR("ERROR: Unable to compile Transform Feedback fragment shader!");
            return 0;
        }
    }
    const int32_t kind = job.transport->kind;
    const std::string text =
        SkinningVertexProgramText(job.bonesPerVertex, job.channelMask, kind, job.paddedBones);
    uint32_t vertex = wrapper.CreateShader(0, text.c_str());
    if (!wrapper.CheckShader(vertex))
    {
        ORVEL_LOG_ERROR("ERROR: Unable to compile Transform Feedback vertex shader!");
        return 0;
    }
    uint32_t program = wrapper.CreateProgram(vertex, 0, 0, 0, cache.fragmentShader);
    // This order is the layout of each output vertex: position, normal, tangent, tightly packed
    // like the source stream that SetupSkinAttributes describes.
    std::vector<const char*> varyings{"out_pos"};
    if (job.channelMask & kNormalBit)
        varyings.push_back("out_normal");
    if (job.channelMask & kTangentBit)
        varyings.push_back("out_tangent");
    // Captured outputs take effect only when a program is linked, so they must be named before
    // LinkProgram.
    wrapper.gl.TransformFeedbackVaryings(program, GLsizei(varyings.size()), varyings.data(),
                                         GL_INTERLEAVED_ATTRIBS);
    wrapper.LinkProgram(program);
    // The program keeps the shader alive while it needs it.
    wrapper.DeleteShader(vertex);
    if (!wrapper.CheckProgram(program))
    {
        ORVEL_LOG_ERROR("ERROR: Unable to link Transform Feedback shader!");
        return 0;
    }
    entry.program = program;
    if (kind == SkinTransportGLES::kUniformBuffer)
    {
        entry.location = int32_t(wrapper.gl.GetUniformBlockIndex(program, "MtxBlock"));
        // Ties the block to binding point 0, where UniformBufferTransport puts its buffer.
        wrapper.gl.UniformBlockBinding(program, GLuint(entry.location), 0);
    }
    else
    {
        entry.location = wrapper.gl.GetUniformLocation(program, "bones");
        if (kind == SkinTransportGLES::kTexture)
        {
            // Uniform1i acts on the program in use. The sampler's unit stays with the program, so
            // setting it once at build time is enough.
            wrapper.UseProgram(program);
            wrapper.gl.Uniform1i(entry.location, 0);
        }
    }
    return program;
}
} // namespace

SkinTransportGLES::Kind ChooseSkinTransport(const GraphicsCaps& caps, int32_t bones)
{
    // Tries the uniform array first, then the uniform buffer, using the same limits as the
    // transports' CanHold. The texture is taken without a size test.
    if (bones < UniformArrayBoneLimit(caps))
        return SkinTransportGLES::kUniformArray;
    return UniformBufferHolds(caps, bones) ? SkinTransportGLES::kUniformBuffer : SkinTransportGLES::kTexture;
}

void UpdateSkinPoseGLES(GLWrapperGLES& wrapper, TransformFeedbackSkinPoseBuffer& pose,
                        const Matrix4x4f* bones, int32_t count)
{
    count = std::max(count, 0);
    // Rounds up to a multiple of eight: 33 becomes 40, 32 stays 32. The padded count is compiled
    // into the shader, so poses of 33 to 40 bones can share a program.
    const int32_t padded = (count + 7) / 8 * 8;
    auto* transport = static_cast<SkinTransportGLES*>(pose.poseData.get());
    // A transport that can hold the new count is kept, even where a new pose of that size would be
    // given another kind.
    if (padded != pose.boneCount && transport != nullptr && !transport->CanHold(padded))
    {
        pose.poseData.reset();
        transport = nullptr;
    }
    pose.boneCount = padded;
    if (transport == nullptr)
    {
        transport = MakeTransport(wrapper, ChooseSkinTransport(wrapper.GetCaps(), padded));
        pose.poseData.reset(transport);
    }
    float* rows = transport->Map(padded * 12);
    if (rows == nullptr)
        return;
    // The padding bones are never indexed by a valid mesh: only the given ones are written.
    for (int32_t bone = 0; bone < std::min(padded, count); ++bone)
    {
        // The source is stored by columns and the shader wants rows, so this transposes while
        // copying. Translation, m[12] to m[14], lands in the fourth float of each row. The
        // matrix's last row is left out; the shader puts back 0, 0, 0, 1.
        const float* m = bones[bone].m_Data;
        for (int32_t row = 0; row < 3; ++row)
            for (int32_t column = 0; column < 4; ++column)
                rows[bone * 12 + row * 4 + column] = m[column * 4 + row];
    }
    transport->Commit();
}

// Writes the GLSL for one combination of inputs. The attribute locations must match
// SetupSkinAttributes, the output names those captured in BuildProgram, and the names bones and
// MtxBlock the ones looked up there.
std::string SkinningVertexProgramText(int32_t bonesPerVertex, uint32_t channelMask, int32_t kind,
                                      int32_t bones)
{
    const bool normals = (channelMask & kNormalBit) != 0;
    const bool tangents = (channelMask & kTangentBit) != 0;
    // The bone count is a constant in the text because it sizes the uniform arrays and scales the
    // texture coordinate.
    std::string text = "#version 300 es\n\nconst int max_bone_count = " + std::to_string(bones) +
                       ";\nconst highp float max_bone_count_inv = 1.0 / float(max_bone_count); \n"
                       "const highp float half_texel = 0.5 * max_bone_count_inv; \n"
                       "layout(location=0) in vec3 in_vertex;\n";
    if (normals)
        text += "layout(location=2) in vec3 in_normal;\n";
    if (tangents)
        text += "layout(location=3) in vec4 in_tangent;\n";
    if (bonesPerVertex == 2)
        text += "layout(location=4) in ivec2 in_boneIndices;\nlayout(location=5) in vec2  in_boneWeights;\n";
    else if (bonesPerVertex == 4)
        text += "layout(location=4) in ivec4 in_boneIndices;\nlayout(location=5) in vec4  in_boneWeights;\n";
    else
        text += "layout(location=4) in int in_boneIndices;\n";
    text += "out vec3 out_pos;\n";
    if (normals)
        text += "out vec3 out_normal;\n";
    if (tangents)
        text += "out vec4 out_tangent;\n";
    text += "\n";
    if (kind == SkinTransportGLES::kUniformBuffer)
        text += "uniform MtxBlock { vec4 bones[max_bone_count*3]; } Matrices;\n";
    else if (kind == SkinTransportGLES::kTexture)
        text += "uniform highp sampler2D bones;\n";
    else
        text += "uniform vec4 bones[max_bone_count*3];\n";
    // The stored rows become the columns of this mat4, so the code below multiplies with the
    // vector on the left: each result component is then the dot product with one original row.
    text += "#define GET_MATRIX(idx) " + MatrixReadText(kind) +
            ", vec4(0.0, 0.0, 0.0, 1.0))\n\nvoid main(void)\n{\n\tvec4 inpos = vec4(in_vertex.xyz, 1.0);\n";
    text += BlendText(bonesPerVertex);
    text += "\tout_pos = (inpos * localToWorldMatrix).xyz;\n\tgl_Position = vec4(out_pos.xyz, 1.0);\n";
    // A w of 0 keeps translation out of the normal and makes the product's w 0 too, so normalising
    // all four components gives a unit xyz.
    if (normals)
        text += "\tout_normal = normalize( ( vec4(in_normal.xyz, 0.0) * localToWorldMatrix)).xyz;\n";
    // The tangent's w is passed through unchanged; only its direction is transformed.
    if (tangents)
        text += "\tout_tangent = vec4( normalize( ( vec4(in_tangent.xyz, 0.0) * localToWorldMatrix)).xyz, "
                "in_tangent.w);\n";
    return text + "}\n";
}

namespace
{
void SetupSkinAttributes(GLWrapperGLES& wrapper, const SkinJobGLES& job)
{
    const bool normals = (job.channelMask & kNormalBit) != 0;
    const bool tangents = (job.channelMask & kTangentBit) != 0;
    // Position alone takes 12 bytes, with normals 24, with tangents as well 40. Tangents start at
    // 24, or at 12 when there are no normals.
    const uint32_t stride = 12u + (normals ? 12u : 0u) + (tangents ? 16u : 0u);
    const uint32_t source = job.source->GetName();
    wrapper.SetVertexAttribute(0, source, 0, 3, kVertexFormatFloat, stride, 0);
    if (normals)
        wrapper.SetVertexAttribute(2, source, 0, 3, kVertexFormatFloat, stride, 12);
    else
        wrapper.DisableVertexAttribute(2);
    if (tangents)
        wrapper.SetVertexAttribute(3, source, 0, 4, kVertexFormatFloat, stride, normals ? 24 : 12);
    else
        wrapper.DisableVertexAttribute(3);
    const uint32_t bones = job.bones->GetName();
    const int32_t n = job.bonesPerVertex == 2 || job.bonesPerVertex == 4 ? job.bonesPerVertex : 1;
    if (n == 1)
    {
        wrapper.SetVertexAttribute(4, bones, 2, 1, kVertexFormatUInt32, 4, 0);
        wrapper.DisableVertexAttribute(5);
    }
    else
    {
        // Each vertex stores its n weights first and its n indices after them. For four bones that
        // is a stride of 32 with indices at byte 16, for two a stride of 16 with indices at byte
        // 8.
        const uint32_t boneStride = uint32_t(n) * 8u;
        wrapper.SetVertexAttribute(5, bones, 0, n, kVertexFormatFloat, boneStride, 0);
        wrapper.SetVertexAttribute(4, bones, 2, n, kVertexFormatUInt32, boneStride, uint64_t(n) * 4u);
    }
    // Turns off the attributes this shader does not read, so arrays left enabled by earlier draws
    // play no part.
    for (int32_t index : {1, 6, 7, 8, 9, 10})
        wrapper.DisableVertexAttribute(index);
}

void RunPendingJobs(GLWrapperGLES& wrapper, SkinningPrograms& cache)
{
    // Stays on for the whole queue, as only the captured outputs matter, and must go off again
    // afterwards or ordinary draws would produce no pixels.
    wrapper.Enable(kGLCapRasterizerDiscard);
    bool usedUniformBuffer = false;
    for (auto& [program, job] : cache.pending)
    {
        wrapper.BindTransformFeedbackBufferBase(0, job.destination->GetName());
        // Must come before the transport's Bind, which for a uniform array writes into the program
        // in use.
        wrapper.UseProgram(program);
        // The entry is sure to exist, because a job is queued only once its program is cached
        // under this same key.
        job.transport->Bind(cache
                                .programs[ProgramKey(job.bonesPerVertex, job.channelMask, job.transport->kind,
                                                     job.paddedBones)]
                                .location);
        usedUniformBuffer |= job.transport->kind == SkinTransportGLES::kUniformBuffer;
        SetupSkinAttributes(wrapper, job);
        // Drawn as points, each vertex is captured once and in input order, so output vertex i is
        // input vertex i skinned.
        wrapper.DrawArraysWithTransformFeedback(kTopologyPoints, job.vertexCount);
        job.transport->Finish();
        job.destination->MarkWritten();
    }
    cache.pending.clear();
    wrapper.Disable(kGLCapRasterizerDiscard);
    if (usedUniformBuffer)
        wrapper.BindUniformBufferBase(0, 0);
    // Detaches the last destination, so the skinned vertices are no longer bound as an output when
    // later draws read them.
    wrapper.BindTransformFeedbackBufferBase(0, 0);
}
} // namespace

void SkinOnGPUGLES(GLWrapperGLES& wrapper, const SkinJobGLES& job, bool flush)
{
    SkinningPrograms* programs = Programs();
    if (programs == nullptr)
    {
        ORVEL_LOG_ERROR("ERROR: no memory for the Transform Feedback skinning programs");
        return;
    }
    SkinningPrograms& cache = *programs;
    // An incomplete or empty job is skipped without an error, yet the flush below still happens,
    // so such a call can be used just to run the queue.
    if (job.transport != nullptr && job.source != nullptr && job.bones != nullptr &&
        job.destination != nullptr && job.vertexCount > 0)
    {
        const uint64_t key =
            ProgramKey(job.bonesPerVertex, job.channelMask, job.transport->kind, job.paddedBones);
        auto found = cache.programs.find(key);
        uint32_t program = found != cache.programs.end() ? found->second.program : 0;
        if (found == cache.programs.end())
        {
            SkinProgram entry;
            program = BuildProgram(wrapper, cache, job, entry);
            // Failed builds are not cached: the job is dropped, and the next one with this key
            // tries to build again.
            if (program != 0)
                cache.programs.emplace(key, entry);
        }
        if (program != 0)
            cache.pending.emplace(program, job);
    }
    if (flush && !cache.pending.empty())
        RunPendingJobs(wrapper, cache);
}

// Needs the context that owns the programs to be current.
void DeleteSkinningPrograms(GLWrapperGLES& wrapper)
{
    // Checked first because Programs() would otherwise create the cache only to empty it.
    if (!s_Programs.IsCreated())
        return;
    SkinningPrograms& cache = *Programs();
    for (auto& [key, entry] : cache.programs)
        wrapper.DeleteProgram(entry.program);
    cache.programs.clear();
    // Waiting jobs are keyed by program names that were just deleted, so they are dropped without
    // being run.
    cache.pending.clear();
    if (cache.fragmentShader != 0)
        wrapper.DeleteShader(cache.fragmentShader);
    cache.fragmentShader = 0;
}

// For a context that is already gone: the names are dropped without GL calls, since a new context
// could hand out the same numbers for other objects.
void ForgetSkinningPrograms()
{
    if (!s_Programs.IsCreated())
        return;
    SkinningPrograms& cache = *Programs();
    cache.programs.clear();
    cache.pending.clear();
    cache.fragmentShader = 0;
}

size_t GetSkinningProgramCount()
{
    return s_Programs.IsCreated() ? Programs()->programs.size() : 0;
}
