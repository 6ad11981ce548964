/*
 * Sets up an engine in which the model library's materials find their shaders, and takes it apart
 * again after each test. Setup installs the graphics facts and the program maker first, then
 * compiles each shader, loads it through serialized bytes and lists it by name in a script mapper.
 * Objects are recorded as they are made, and teardown destroys materials and textures before the
 * shaders and the mapper, then restores the shared state it replaced. The other methods make
 * textures, clip contexts and fan-shaped meshes for the tests.
 */
#include "Tests/Scripts/CharacterModel/DrawingFixture.h"

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Scene/DestroyObject.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Transfer/ObjectTransfer.h"
#include "Scripts/CharacterModel/Drawing/MaskManager.h"
#include "Scripts/CharacterModel/Drawing/ModelMaterials.h"
#include "Scripts/CharacterModel/Drawing/Shaders/ModelShaders.h"
#include "Scripts/EngineAPI/Rendering/RenderTexture.h"
#include "Tests/Runtime/Shaders/Vesperine/ShaderDeviceTestSupport.h"
#include "Tests/Runtime/Transfer/SerializeTestUtilities.h"
#include "Tools/OrvelBuild/ShaderCompiler.h"

#include <gtest/gtest.h>

using calvex::Ref;

void DrawingFixture::SetUp()
{
    EngineModelFixture::SetUp();
    // As the shader tests' device does: programs made from the GL ES sources, so materials have passes.
    m_Facts = GetGraphicsCaps().gles;
    GetGraphicsCaps().gles = GraphicsCapsGLES{};
    GetGraphicsCaps().gles.level = 2;
    GpuProgramMakers makers;
    makers.makeGLES = [](int32_t type, const void* source, GpuProgramCreationRecord&) -> GpuProgram*
    {
        const auto* code = static_cast<const GpuProgramSource*>(source);
        // Copied by length into a string of its own, so the program needs neither a terminating
        // zero nor the source buffer later on.
        return new ShaderDeviceTesting::TestGpuProgram(type, std::string(code->bytes, code->length));
    };
    SetGpuProgramMakers(makers);
    m_Mapper = static_cast<ScriptMapper*>(
        ::Object::Produce(ScriptMapper::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    // Recorded at once: a failed assertion below leaves SetUp early, and TearDown still has to
    // destroy what exists by then.
    m_Produced.push_back(m_Mapper);
    GetManagerTable().SetManager(kScriptMapperSlot, m_Mapper);
    for (const calvex::AssemblyShaderSource& source : Puppet::ModelShaderSources())
    {
        ShaderBlobWriter::StoredShader stored;
        ShaderCompileError error;
        ASSERT_TRUE(CompileShader(source.source, stored, error, nullptr))
            << source.fileName << ": " << error.message;
        auto* shader =
            static_cast<Shader*>(::Object::Produce(Shader::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        m_Produced.push_back(shader);
        // The compiled form is written out and read back into the engine's shader object, followed
        // by the two load steps in their order. The shader is listed in the mapper only after
        // that, so a lookup by name finds a loaded one.
        ASSERT_TRUE(ReadFromBytes<BinaryStreamReader>(*shader, WriteToBytes(stored)));
        shader->AfterLoadThreaded();
        shader->AfterLoad(0);
        m_Mapper->AddShader(PPtr<Shader>(shader->GetInstanceID()), stored.name.c_str());
    }
    m_Materials = Puppet::ModelMaterials::s_Instance;
    // Emptied so that the first use in the test makes a new set, with materials built on this
    // fixture's shaders.
    Puppet::ModelMaterials::s_Instance = nullptr;
}

void DrawingFixture::TearDown()
{
    // Null when the test never asked for materials. Entries of a set can be null too, so each is
    // checked before it is destroyed.
    if (const Ref<Puppet::ModelMaterials> made = Puppet::ModelMaterials::s_Instance; !made.IsNull())
    {
        for (uint32_t i = 0; i < made->materials->Length(); ++i)
            if (!(*made->materials)[i].IsNull())
                OrvelEngine::Object::DestroyImmediate((*made->materials)[i]);
        if (!made->maskMaterial.IsNull())
            OrvelEngine::Object::DestroyImmediate(made->maskMaterial);
    }
    for (const Ref<OrvelEngine::Texture>& texture : m_Textures)
        OrvelEngine::Object::DestroyImmediate(texture);
    m_Textures.clear();
    // The member has the base object type, but SetUp fills it from this same instance, so the
    // unchecked cast holds.
    Puppet::ModelMaterials::s_Instance =
        Ref<Puppet::ModelMaterials>(static_cast<Puppet::ModelMaterials*>(m_Materials.Get()));
    // The slot is emptied before the mapper is destroyed, so it never points at a dead object.
    GetManagerTable().SetManager(kScriptMapperSlot, nullptr);
    // In reverse order the shaders go first and the mapper that lists them last.
    for (auto it = m_Produced.rbegin(); it != m_Produced.rend(); ++it)
        DestroyObjectInstance(*it);
    m_Produced.clear();
    SetGpuProgramMakers({});
    GetGraphicsCaps().gles = m_Facts;
    EngineModelFixture::TearDown();
}

Ref<OrvelEngine::Texture> DrawingFixture::Texture()
{
    // Remembered in the list so that TearDown can destroy it; the test does not have to.
    Ref<OrvelEngine::Texture> texture = calvex::New<OrvelEngine::RenderTexture>(4, 4, 0, 0);
    m_Textures.push_back(texture);
    return texture;
}

Ref<Puppet::ClipContext> DrawingFixture::Context(int32_t channel, float x, float y, float width, float height)
{
    // The manager is made for this context alone. The cell is in fractions of the mask texture, so
    // a width of 0.5 is half of it.
    Ref<Puppet::MaskManager> manager = calvex::New<Puppet::MaskManager>();
    Ref<Puppet::ClipContext> context = calvex::New<Puppet::ClipContext>(
        manager, calvex::New<Puppet::PuppetState>(), Puppet::ClipContext::Ids::New(0));
    manager->clipContexts->Add(context);
    context->channel = channel;
    context->layout->x = x;
    context->layout->y = y;
    context->layout->width = width;
    context->layout->height = height;
    return context;
}

void DrawingFixture::Draw(Puppet::EngineDrawSettings& settings, const char* drawable,
                          std::vector<float> points, float opacity, int32_t texture, int32_t blend,
                          std::vector<float> uvs)
{
    const uint32_t count = uint32_t(points.size() / 2);
    Ref<calvex::Array<float>> xy = calvex::Array<float>::New(uint32_t(points.size()));
    Ref<calvex::Array<float>> uv = calvex::Array<float>::New(uint32_t(points.size()));
    // Texture coordinates that are missing, also at the end of a short list, become 0.
    for (uint32_t i = 0; i < points.size(); ++i)
    {
        (*xy)[i] = points[i];
        (*uv)[i] = i < uvs.size() ? uvs[i] : 0.0f;
    }
    // A fan over n points has n - 2 triangles. Without the check, one point would wrap the
    // unsigned difference round to a huge count.
    const uint32_t triangles = count >= 3 ? count - 2 : 0;
    Ref<calvex::Array<uint16_t>> indices = calvex::Array<uint16_t>::New(3 * triangles);
    // Four points give the triangles 0 1 2 and 0 2 3. Indices have 16 bits, so a mesh can address
    // at most 65,536 points.
    for (uint32_t t = 0; t < triangles; ++t)
    {
        (*indices)[3 * t] = 0;
        (*indices)[3 * t + 1] = uint16_t(t + 1);
        (*indices)[3 * t + 2] = uint16_t(t + 2);
    }
    // Names the drawable that the following DrawTexture call belongs to, so it has to come first.
    settings.SetDrawable(Puppet::DrawableId::Get(drawable));
    settings.DrawTexture(texture, int32_t(3 * triangles), indices, xy, uv, opacity, blend);
}
