/*
 * Checks the control flow of the GI albedo and emission renders against a recording device instead
 * of a GPU: which draws are issued, with what state, and what is restored afterwards.
 * MetaDrawDevice logs each draw and answers every read-back with one fixed pixel, so the expected
 * bytes are known in advance. The fixture makes that device current, adds a render-buffer pool,
 * and builds a mesh and a renderer whose record the Albedo and Emission helpers pass on. Shaders
 * are assembled from text whose vertex programs carry distinct marker comments, so a logged draw
 * tells which pass and material it came from. Draws, frames and read-backs add up over a test
 * unless it clears them.
 */
#include "Runtime/GI/Enlighten/GIAlbedoRendering.h"

#include "Runtime/Graphics/Device/BuiltinShaderParamNames.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/Graphics/Textures/RenderBufferManager.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Lightmapping/LightmapSettings.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Tests/Runtime/Graphics/Mesh/MeshTestSupport.h"
#include "Tests/Runtime/Shaders/ShaderAssetTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
using ShaderDeviceTesting::ProgramCapturingDevice;

// Keeps, per draw, the vertex program's text, the wireframe setting, the
// projection and the lightmap scale-offset; reads every pixel back as
// A R G B = (200, 10, 20, 30) and counts frames and read-backs.
class MetaDrawDevice : public ProgramCapturingDevice
{
public:
    using ProgramCapturingDevice::ProgramCapturingDevice;
    // Everything is held by value, since the device's state has moved on by the time a test looks
    // at it.
    struct Draw
    {
        std::string vertexSource;
        bool wireframe;
        Matrix4x4f projection;
        Vector4f lightmapST, dynamicLightmapST;
    };
    void DrawBuffers(GfxBuffer* indexBuffer, const GfxVertexStream* streams, int32_t streamCount,
                     const DrawBuffersRange* ranges, int32_t rangeCount, VertexDeclaration* declaration,
                     const ChannelAssigns* channels) override
    {
        // The state is taken before the base class handles the draw. With no vertex program bound
        // the source is an empty string.
        draws.push_back({bound[kVertexStage] != nullptr ? bound[kVertexStage]->source : std::string(),
                         GetWireframe(), GetProjectionMatrix(), Builtin("orvel_LightmapST"),
                         Builtin("orvel_DynamicLightmapST")});
        ProgramCapturingDevice::DrawBuffers(indexBuffer, streams, streamCount, ranges, rangeCount,
                                            declaration, channels);
    }
    void SetWireframe(bool enable) override
    {
        // With honoursWireframe off, a request to turn wireframe on is dropped, so GetWireframe
        // keeps answering false, as on a device that lacks the mode.
        ProgramCapturingDevice::SetWireframe(enable && honoursWireframe);
    }
    void BeginFrame() override
    {
        ++frames;
        ProgramCapturingDevice::BeginFrame();
    }
    bool ReadbackImage(ImageReference& image, int32_t, int32_t, int32_t width, int32_t height, int32_t,
                       int32_t) override
    {
        ++readbacks;
        // The size and the active surface are noted before the format check, so they are known
        // even for a read-back that is refused.
        readbackWidth = width;
        readbackHeight = height;
        activeAtReadback = GetActiveRenderColorSurface(0);
        if (image.format != kTexFormatARGB32)
            return false;
        // Fills the whole image whatever rectangle was asked for, going through GetRow so that the
        // image's own row layout is kept.
        for (int32_t y = 0; y < image.height; ++y)
            for (int32_t x = 0; x < image.width; ++x)
                std::memcpy(image.GetRow(y) + x * 4, kReadBack, 4);
        return true;
    }
    Vector4f Builtin(const char* name) const
    {
        // An unknown name leaves the index at -1 and gives a zero vector, which no test takes for
        // the record's scale-offset.
        int32_t index = -1;
        FindBuiltinVector(name, &index);
        return index >= 0 ? GetBuiltinParamValues().GetVector(index) : Vector4f{};
    }
    std::vector<std::string> DrawnPrograms() const
    {
        std::vector<std::string> names;
        // Keeps what follows the marker: "#version 300 es\n// Meta\nvoid main() {}" gives
        // "Meta\nvoid main() {}". The drawn program must therefore be one that contains the
        // marker, as those added by MetaRecords do.
        for (const Draw& draw : draws)
            names.push_back(draw.vertexSource.substr(draw.vertexSource.find("// ") + 3));
        return names;
    }

    static constexpr int32_t kVertexStage = 1;
    static constexpr uint8_t kReadBack[4] = {200, 10, 20, 30};
    std::vector<Draw> draws;
    bool honoursWireframe = true;
    int32_t frames = 0;
    int32_t readbacks = 0;
    int32_t readbackWidth = 0, readbackHeight = 0;
    RenderSurfaceBase* activeAtReadback = nullptr;
};

// Vertex programs 2 ("// Meta"), 3 ("// Standard"), 4 ("// Second") for
// the meta passes; 0 and 1 are the flat shader's.
std::vector<std::vector<uint8_t>> MetaRecords()
{
    // PassSource refers to programs by their position here, so the order matters: the flat
    // shader's records come first, and a new program belongs at the end.
    ShaderDeviceTesting::TestShaderAsset asset;
    asset.records = ShaderAssetTesting::ShaderAssetTest::FlatRecords();
    for (const char* name : {"Meta", "Standard", "Second"})
        asset.AddGlslRecord(std::string("#version 300 es\n// ") + name + "\nvoid main() {}");
    return asset.records;
}

// Only the vertex program varies between passes; the fragment program is record 1 throughout. The
// trailing space lets several passes be joined into one subshader.
std::string PassSource(const char* lightMode, int32_t vertexProgram)
{
    return std::string("Pass { Tags { \"LightMode\" = \"") + lightMode +
           "\" } Program \"vp\" { SubProgram \"gles3 \" { GpuProgramIndex " + std::to_string(vertexProgram) +
           " } } Program \"fp\" { SubProgram \"gles3 \" { GpuProgramIndex 1 } } } ";
}

// A mesh of two triangle sub-meshes, a renderer drawing it and a recording
// device current with a render-texture pool.
class GIAlbedoRendering : public ShaderAssetTesting::ShaderAssetTest
{
protected:
    void SetUp() override
    {
        ShaderAssetTest::SetUp();
        // The capabilities are shared by the whole process, so their values are saved before being
        // forced on and put back in TearDown.
        m_RenderTextures = GetGraphicsCaps().hasRenderTextures;
        m_DefaultFormat = GetGraphicsCaps().supportsRenderTextureFormat[0];
        GetGraphicsCaps().hasRenderTextures = true;
        GetGraphicsCaps().supportsRenderTextureFormat[0] = true;
        RecordingGfxDevice::Options options;
        options.renderer = kGfxRendererOpenGLES3x;
        options.width = 64;
        options.height = 32;
        drawDevice = OrvelNew<MetaDrawDevice>(kMemGfxDevice, options);
        m_Previous = PeekGfxDevice();
        // Made current before the pool and the mesh are created, because the mesh's buffers belong
        // to whichever device is current.
        SetGfxDevice(drawDevice);
        CreateRenderBufferManager();
        mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        // Both sub-meshes use the same three vertices with opposite winding, which is enough to
        // have two valid sub-mesh indices, 0 and 1.
        BuildTestMesh(*mesh, 3, false, {{kTopologyTriangles, {0, 1, 2}}, {kTopologyTriangles, {0, 2, 1}}});
        renderer = Produce<MeshRenderer>();
        renderer->SetMeshID(mesh->GetInstanceID());
        record.instanceID = renderer->GetInstanceID();
        // Four different values, so that swapped or dropped components show up in the comparison
        // with the logged draws.
        const float scaleOffset[4] = {0.5f, 0.25f, 0.125f, 0.0625f};
        std::memcpy(record.lightmapST, scaleOffset, sizeof(scaleOffset));
    }
    void TearDown() override
    {
        // The mesh's buffers are this device's.
        DestroyObjectInstance(mesh);
        // Every material, the default meta material the renders made among them.
        dynamic_array<Object*> materials(kMemTempAlloc);
        Object::FindObjectsOfType(Orvel::Material::kClassID, materials, false);
        for (Object* material : materials)
        {
            ForgetProduced(material);
            DestroyObjectInstance(material);
        }
        // The pool goes while its device is still current. The previous device is then put back
        // before this one is deleted, so the current device never points at freed memory.
        DestroyRenderBufferManager();
        SetGfxDevice(m_Previous);
        OrvelDelete(drawDevice, kMemGfxDevice);
        GetGraphicsCaps().hasRenderTextures = m_RenderTextures;
        GetGraphicsCaps().supportsRenderTextureFormat[0] = m_DefaultFormat;
        ShaderAssetTest::TearDown();
    }

    Shader* MakeShader(const std::string& passes)
    {
        // The shader text is stored with the blob's size before compression, next to the
        // compressed bytes.
        const std::vector<uint8_t> blob = ShaderBlobWriter::LayOut(MetaRecords());
        return LoadShader(StoredShaderBytes("Shader \"Tests/Meta\" { SubShader { " + passes + "} }",
                                            uint32_t(blob.size()), ShaderBlobWriter::Compress(blob)));
    }
    Orvel::Material* MakeMaterial(const std::string& passes)
    {
        return Keep(Orvel::Material::CreateMaterial(MakeShader(passes), 0));
    }
    // A material whose last pass is its meta pass (vertex program 2).
    Orvel::Material* MetaMaterial()
    {
        return MakeMaterial(PassSource("ForwardBase", 0) + PassSource("Meta", 2));
    }
    Orvel::Material* PlainMaterial() { return MakeMaterial(PassSource("ForwardBase", 0)); }
    void SetMaterials(std::initializer_list<Orvel::Material*> materials)
    {
        // The slot count is set first, as the slots must exist before they are filled. A null
        // entry becomes instance ID 0, a material that does not resolve.
        renderer->SetMaterialCount(int32_t(materials.size()));
        int32_t slot = 0;
        for (Orvel::Material* material : materials)
            renderer->SetMaterial(PPtr<Orvel::Material>(material != nullptr ? material->GetInstanceID() : 0),
                                  slot++);
    }
    bool Albedo(int32_t width = 8, int32_t height = 4, bool postProcess = false,
                int32_t metaFlags = kGIMetaAlbedo)
    {
        // Sized for the full render even when post-processing delivers a quarter of the pixels, so
        // the bytes past the smaller image can be checked for 0xEE.
        pixels.assign(size_t(width) * height * 4, 0xEE);
        return RenderGIAlbedo(width, height, &record, 1, pixels.data(), 1, 1, metaFlags, postProcess,
                              nullptr);
    }
    bool Emission(int32_t metaFlags)
    {
        // Always 8 x 4, the default size of Albedo, and never post-processed.
        pixels.assign(8 * 4 * 4, 0xEE);
        return RenderGIEmission(8, 4, &record, 1, pixels.data(), 1, 1, metaFlags, false, nullptr);
    }

    MetaDrawDevice* drawDevice = nullptr;
    Mesh* mesh = nullptr;
    MeshRenderer* renderer = nullptr;
    GIRendererRecord record;
    std::vector<uint8_t> pixels;

private:
    GfxDevice* m_Previous = nullptr;
    bool m_RenderTextures = false;
    bool m_DefaultFormat = false;
};

// Expected log texts, which must match the renderer's messages.
const char kNoDevice[] = "Error: Global Illumination requires a graphics device to render albedo.";
const char kNoMetaPass[] = "GI: material does not have Meta pass, and could not find default material. "
                           "Object will not be affecting GI.";

TEST_F(GIAlbedoRendering, AlbedoNeedsADeviceThatRenders)
{
    SetMaterials({MetaMaterial()});
    SetGfxDevice(nullptr);
    EXPECT_FALSE(Albedo());
    EXPECT_TRUE(LogHas(kNoDevice));
    // The buffer still has the size the Albedo call gave it. Emission fails without a device just
    // as albedo does.
    EXPECT_FALSE(RenderGIEmission(8, 4, &record, 1, pixels.data(), 1, 1, 2, false, nullptr));

    RecordingGfxDevice::Options options; // renderer 4: no graphics device
    auto* none = OrvelNew<RecordingGfxDevice>(kMemGfxDevice, options);
    SetGfxDevice(none);
    // Cleared so that the next check cannot be met by the message of the first failure.
    m_Capture.entries.clear();
    EXPECT_FALSE(Albedo());
    EXPECT_TRUE(LogHas(kNoDevice));
    // Neither a taken nor a free buffer exists, so the refusal came before any temporary target
    // was requested.
    EXPECT_EQ(GetRenderBufferManager()->GetTakenCount() + GetRenderBufferManager()->GetFreeCount(), 0u);
    // The recording device is made current again before the other one is deleted, and TearDown
    // relies on it being current.
    SetGfxDevice(drawDevice);
    OrvelDelete(none, kMemGfxDevice);
    EXPECT_EQ(drawDevice->frames, 0);
}

TEST_F(GIAlbedoRendering, AZeroSideIsRefusedBeforeThePoolIsAsked)
{
    SetMaterials({MetaMaterial()});
    // Both sides zero, each side zero on its own, and a negative side.
    const int32_t sizes[][2] = {{0, 0}, {0, 4}, {8, 0}, {-2, 4}};
    for (const auto& size : sizes)
    {
        // Sixteen bytes are plenty, since a refused render must not touch them; the last check of
        // the test compares them all.
        pixels.assign(16, 0xEE);
        EXPECT_FALSE(
            RenderGIAlbedo(size[0], size[1], &record, 1, pixels.data(), 0, 0, kGIMetaAlbedo, false, nullptr));
        EXPECT_FALSE(RenderGIEmission(size[0], size[1], &record, 1, pixels.data(), 0, 0, 2, false, nullptr));
    }
    EXPECT_EQ(GetRenderBufferManager()->GetFreeCount(), 0u) << "no temporary texture was made";
    EXPECT_EQ(drawDevice->frames, 0);
    EXPECT_EQ(drawDevice->readbacks, 0);
    EXPECT_EQ(pixels, std::vector<uint8_t>(16, 0xEE));
}

TEST_F(GIAlbedoRendering, WithoutATemporaryTargetNothingIsReadBackAndTheFrameEnds)
{
    SetMaterials({MetaMaterial()});
    // With no pool there is no target to draw into, yet the frame has been begun by then and must
    // still be ended.
    DestroyRenderBufferManager();
    EXPECT_FALSE(Albedo());
    EXPECT_EQ(drawDevice->frames, 1);
    EXPECT_FALSE(drawDevice->IsInsideFrame());
    EXPECT_EQ(drawDevice->readbacks, 0);
    EXPECT_TRUE(drawDevice->draws.empty());
    CreateRenderBufferManager();

    // A target made smaller than asked (beyond the device's largest) would be read past its edges.
    {
        // 8 x 8 is asked for where 4 is the largest side. The cap is lifted at the end of the
        // block, before the next case.
        ScopedCap<int32_t> largest(&GraphicsCaps::maxRenderTextureSize, 4);
        EXPECT_FALSE(Albedo(8, 8));
        EXPECT_EQ(drawDevice->readbacks, 0);
        EXPECT_EQ(GetRenderBufferManager()->GetTakenCount(), 0u);
    }
    // A target the device cannot bind is given back.
    ScopedCap<bool> noRenderTextures(&GraphicsCaps::hasRenderTextures, false);
    EXPECT_FALSE(Albedo());
    EXPECT_EQ(drawDevice->readbacks, 0);
    // Nothing remains taken, so the target went back to the pool on the failure path too.
    EXPECT_EQ(GetRenderBufferManager()->GetTakenCount(), 0u);
    EXPECT_FALSE(drawDevice->IsInsideFrame());
}

TEST_F(GIAlbedoRendering, DrawsTwiceIntoATemporaryTargetReadsBackAndRestoresTheDevice)
{
    SetMaterials({MetaMaterial()});
    // Three matrices that differ from each other and from the identity, so that a render which
    // merely reset them would be caught.
    Matrix4x4f world, view, projection;
    world.SetTranslate(Vector3f{1, 2, 3});
    view.SetScale(Vector3f{2, 2, 2});
    projection.SetPerspective(60.0f, 1.0f, 0.1f, 10.0f);
    drawDevice->SetWorldMatrix(world);
    drawDevice->SetViewMatrix(view);
    drawDevice->SetProjectionMatrix(projection);

    ASSERT_TRUE(Albedo());
    // One material slot gives one sub-mesh, drawn once filled and once in wireframe.
    ASSERT_EQ(drawDevice->draws.size(), 2u);
    EXPECT_FALSE(drawDevice->draws[0].wireframe);
    EXPECT_TRUE(drawDevice->draws[1].wireframe) << "the second draw is in wireframe";
    EXPECT_FALSE(drawDevice->GetWireframe()) << "and the setting is restored";
    Matrix4x4f ortho;
    // The projection maps the unit square to the whole target, which places the chart by its
    // lightmap coordinates and not by a camera.
    ortho.SetOrtho(0, 1, 0, 1, -1, 1);
    for (const MetaDrawDevice::Draw& draw : drawDevice->draws)
    {
        EXPECT_EQ(draw.vertexSource.find("// Meta") != std::string::npos, true) << draw.vertexSource;
        EXPECT_EQ(std::memcmp(&draw.projection, &ortho, sizeof(ortho)), 0);
        EXPECT_EQ(draw.lightmapST, (Vector4f{0.5f, 0.25f, 0.125f, 0.0625f}));
        // The record's one scale-offset is handed to the shader for the static and for the dynamic
        // lightmap alike.
        EXPECT_EQ(draw.dynamicLightmapST, draw.lightmapST);
    }
    EXPECT_EQ(drawDevice->readbacks, 1);
    EXPECT_EQ(drawDevice->readbackWidth, 8);
    EXPECT_EQ(drawDevice->readbackHeight, 4);
    EXPECT_NE(drawDevice->activeAtReadback, drawDevice->GetBackBufferColorSurface())
        << "read back from the temporary target";
    EXPECT_EQ(drawDevice->GetActiveRenderColorSurface(0), drawDevice->GetBackBufferColorSurface())
        << "the back buffer is the target again";
    EXPECT_EQ(GetRenderBufferManager()->GetTakenCount(), 0u);
    EXPECT_EQ(drawDevice->frames, 1);
    EXPECT_FALSE(drawDevice->IsInsideFrame());
    EXPECT_EQ(std::memcmp(&drawDevice->GetWorldMatrix(), &world, sizeof(world)), 0);
    EXPECT_EQ(std::memcmp(&drawDevice->GetViewMatrix(), &view, sizeof(view)), 0);
    EXPECT_EQ(std::memcmp(&drawDevice->GetProjectionMatrix(), &projection, sizeof(projection)), 0);
    // The device answers A R G B = 200, 10, 20, 30, so moving alpha to the end must give 10, 20,
    // 30, 200 in every pixel.
    for (size_t i = 0; i < pixels.size(); i += 4)
        ASSERT_EQ((std::vector<uint8_t>(pixels.begin() + i, pixels.begin() + i + 4)),
                  (std::vector<uint8_t>{10, 20, 30, 200}))
            << "A R G B read back as R G B A, at " << i;

    // Inside a frame no frame is begun; post-processing halves 8 x 4 to 4 x 2.
    drawDevice->BeginFrame();
    ASSERT_TRUE(Albedo(8, 4, true));
    // One frame from the first render and one begun by the test itself; the second render must add
    // none and must leave the test's frame open.
    EXPECT_EQ(drawDevice->frames, 2);
    EXPECT_TRUE(drawDevice->IsInsideFrame());
    drawDevice->EndFrame();
    // Every pixel read back is the same, so averaging them while halving leaves the value
    // unchanged.
    EXPECT_EQ((std::vector<uint8_t>(pixels.begin(), pixels.begin() + 4)),
              (std::vector<uint8_t>{10, 20, 30, 200}));
    // 4 x 2 pixels of four bytes end at byte 31, so byte 32 is the first that must be untouched.
    EXPECT_EQ(pixels[4 * 2 * 4], 0xEE) << "4 x 2 delivered";

    // A device without wireframe repeats the same pixels, drawn twice all the
    // same: a threaded device's client cannot tell, and must match a direct run.
    drawDevice->honoursWireframe = false;
    drawDevice->draws.clear();
    ASSERT_TRUE(Albedo());
    EXPECT_EQ(drawDevice->draws.size(), 2u);
}

TEST_F(GIAlbedoRendering, GlobalMetaPropertiesFollowTheFlagsAndTheOutput)
{
    SetMaterials({MetaMaterial()});
    auto* settings = Produce<LightmapSettings>();
    settings->Reset();
    // A boost of 2 must reach the shader as its reciprocal, 1 / 2 = 0.5.
    settings->m_GISettings.m_AlbedoBoost = 2.0f;
    GetManagerTable().SetManager(kLightmapSettingsSlot, settings);
    // Flag 8 moves the vertex control from y to x. In the fragment control, x is 1 for the albedo
    // output or flag 1, and y is 1 for flag 2 or 4. So albedo with flag 2 sets both, while
    // emission with flag 1 sets x alone.
    const struct
    {
        bool albedo;
        int32_t metaFlags;
        Vector4f vertexControl, fragmentControl;
    } cases[] = {
        {true, 1, {0, 1, 0, 0}, {1, 0, 0, 0}},  {true, 9, {1, 0, 0, 0}, {1, 0, 0, 0}},
        {true, 0, {0, 1, 0, 0}, {1, 0, 0, 0}},  {false, 2, {0, 1, 0, 0}, {0, 1, 0, 0}},
        {false, 6, {0, 1, 0, 0}, {0, 1, 0, 0}}, {false, 4 | 8, {1, 0, 0, 0}, {0, 1, 0, 0}},
        {false, 1, {0, 1, 0, 0}, {1, 0, 0, 0}}, {true, 2, {0, 1, 0, 0}, {1, 1, 0, 0}},
    };
    // A reference to the shared sheet, so the lookups in the loop see the values that the latest
    // render left there.
    const ShaderPropertySheet& globals = GetGlobalPassContext().properties;
    const auto id = [](const char* name)
    {
        FastPropertyName property;
        property.Init(name);
        return property;
    };
    const auto vector = [&](const char* name)
    { return globals.GetVector(globals.FindPropertyIndex(ShaderPropertySheet::kVector, id(name))); };
    const auto number = [&](const char* name)
    { return globals.GetFloat(globals.FindPropertyIndex(ShaderPropertySheet::kFloat, id(name))); };
    for (const auto& c : cases)
    {
        ASSERT_TRUE(c.albedo ? Albedo(8, 4, false, c.metaFlags) : Emission(c.metaFlags));
        EXPECT_EQ(vector("orvel_MetaVertexControl"), c.vertexControl) << c.albedo << " " << c.metaFlags;
        EXPECT_EQ(vector("orvel_MetaFragmentControl"), c.fragmentControl) << c.albedo << " " << c.metaFlags;
        // Boost, maximum and colour space are the same in every case: they depend neither on the
        // flags nor on the output.
        EXPECT_FLOAT_EQ(number("orvel_OneOverOutputBoost"), 0.5f);
        EXPECT_FLOAT_EQ(number("orvel_MaxOutputValue"), 0.97f);
        EXPECT_FLOAT_EQ(number("orvel_UseLinearSpace"), 0.0f);
    }
    // The slot is emptied so that later tests do not find these settings.
    GetManagerTable().SetManager(kLightmapSettingsSlot, nullptr);
}

TEST_F(GIAlbedoRendering, EmissionDrawsOnlyMaterialsThatEmitForTheGIAskedFor)
{
    Orvel::Material* material = MetaMaterial();
    SetMaterials({material});
    // Material flags: 1 real-time, 2 baked, 4 black. Meta flags: 2 asks for real-time, 4 for
    // baked. A case is drawn when a kind the material emits is also asked for and the black bit is
    // clear: 1 with 6 is drawn, 1 with 4 is not, and 7 with 6 is stopped by the black bit.
    const struct
    {
        uint32_t lightmapFlags;
        int32_t metaFlags;
        bool drawn;
    } cases[] = {
        {5, 6, false}, // real-time emission, but black
        {1, 2, true},  {1, 4, false}, {1, 6, true},  {2, 4, true},  {2, 2, false},
        {3, 6, true},  {6, 6, false}, {7, 6, false}, {0, 6, false}, {3, 0, false},
    };
    for (const auto& c : cases)
    {
        material->SetLightmapFlags(c.lightmapFlags);
        drawDevice->draws.clear();
        // Drawing nothing is still a success; only the number of draws tells the cases apart.
        ASSERT_TRUE(Emission(c.metaFlags));
        EXPECT_EQ(drawDevice->draws.size(), c.drawn ? 2u : 0u) << c.lightmapFlags << " with " << c.metaFlags;
        drawDevice->draws.clear();
        ASSERT_TRUE(Albedo());
        EXPECT_EQ(drawDevice->draws.size(), 2u) << "albedo draws every material: " << c.lightmapFlags;
    }
}

TEST_F(GIAlbedoRendering, ASlotWithoutAMetaPassTakesTheDefaultMaterial)
{
    Shader* standard = MakeShader(PassSource("Meta", 3));
    // The default material finds its shader under this name, and program 3 marks its draws as
    // "Standard".
    mapper->AddShader(PPtr<Shader>(standard->GetInstanceID()), "Standard");
    SetMaterials({PlainMaterial(), MetaMaterial()});
    ASSERT_TRUE(Albedo());
    // The order shows that the filled draws of all slots come first and the wireframe draws of all
    // slots follow, rather than each slot being drawn twice in a row.
    EXPECT_EQ(drawDevice->DrawnPrograms(),
              (std::vector<std::string>{"Standard\nvoid main() {}", "Meta\nvoid main() {}",
                                        "Standard\nvoid main() {}", "Meta\nvoid main() {}"}));
    EXPECT_FALSE(ConsoleHas(kNoMetaPass));

    // A slot whose material does not resolve takes it too.
    SetMaterials({nullptr});
    drawDevice->draws.clear();
    ASSERT_TRUE(Albedo());
    EXPECT_EQ(drawDevice->draws.size(), 2u);
}

TEST_F(GIAlbedoRendering, WithoutAnyMetaPassTheSlotIsSkippedWithAConsoleLine)
{
    // No "Standard" shader: the default material is on the error shader, which has no meta pass.
    SetMaterials({PlainMaterial(), MetaMaterial()});
    // The render succeeds although slot 0 is left out, and slot 1 is still drawn in both rounds.
    ASSERT_TRUE(Albedo());
    EXPECT_EQ(drawDevice->DrawnPrograms(),
              (std::vector<std::string>{"Meta\nvoid main() {}", "Meta\nvoid main() {}"}));
    EXPECT_TRUE(ConsoleHas(kNoMetaPass));
}

TEST_F(GIAlbedoRendering, RenderersThatCannotBeDrawnAreSkipped)
{
    Orvel::Material* material = MetaMaterial();
    SetMaterials({material, material, material});
    // Slot 1 names sub-mesh 5 of a mesh of two: skipped, not drawn as the last sub-mesh.
    renderer->SetSubsetIndex(1, 5);
    // A valid slot after the one that is skipped, so its draw shows that the remaining slots are
    // still visited.
    renderer->SetSubsetIndex(2, 1);
    auto* withoutMesh = Produce<MeshRenderer>();
    withoutMesh->SetMaterialCount(1);
    withoutMesh->SetMaterial(PPtr<Orvel::Material>(material->GetInstanceID()), 0);
    auto* withoutMaterials = Produce<MeshRenderer>();
    withoutMaterials->SetMeshID(mesh->GetInstanceID());
    withoutMaterials->SetMaterialCount(0);
    GIRendererRecord records[5];
    records[0].instanceID = 987654;
    records[1].instanceID = mesh->GetInstanceID(); // not a renderer
    records[2].instanceID = withoutMesh->GetInstanceID();
    records[3].instanceID = withoutMaterials->GetInstanceID();
    // The one drawable record stands last, so it is reached only if the four before it are passed
    // over without ending the loop.
    records[4] = record;
    pixels.assign(8 * 4 * 4, 0);
    ASSERT_TRUE(RenderGIAlbedo(8, 4, records, 5, pixels.data(), 0, 0, kGIMetaAlbedo, false, nullptr));
    EXPECT_EQ(drawDevice->draws.size(), 4u) << "slots 0 and 2, twice";
    EXPECT_FALSE(LogHas("ERROR")) << "nothing here is an error";
    // A null record array counts as empty even with a count of 3. The draws were not cleared, so a
    // total still at 4 means that none were added.
    ASSERT_TRUE(RenderGIAlbedo(8, 4, nullptr, 3, pixels.data(), 0, 0, kGIMetaAlbedo, false, nullptr));
    EXPECT_EQ(drawDevice->draws.size(), 4u);
    EXPECT_EQ(drawDevice->readbacks, 2) << "an empty system still renders its (empty) image";
}

TEST_F(GIAlbedoRendering, TheMetaPassIsTheLastMetaPassOfTheActiveSubshader)
{
    // The passes are Meta at index 0, Meta at 1 and ForwardBase at 2, so the expected index 1 is
    // neither the first meta pass nor the last pass.
    Orvel::Material* two =
        MakeMaterial(PassSource("Meta", 2) + PassSource("Meta", 4) + PassSource("ForwardBase", 0));
    Vesperine::Pass* pass = nullptr;
    int32_t index = -1;
    EXPECT_TRUE(FindMetaPass(two, pass, index));
    EXPECT_EQ(index, 1);
    EXPECT_NE(pass, nullptr);
    EXPECT_EQ(GetMetaPassIndex(two), 1);
    // The outputs still hold the earlier result, so the checks below show that a failed search
    // resets them to -1 and null.
    EXPECT_FALSE(FindMetaPass(PlainMaterial(), pass, index));
    EXPECT_EQ(index, -1);
    EXPECT_EQ(pass, nullptr);
    EXPECT_EQ(GetMetaPassIndex(nullptr), -1) << "the error shader has no meta pass";
    EXPECT_EQ(GetMetaPassIndex(Keep(Orvel::Material::CreateMaterial(nullptr, 0))), -1);

    // Drawn with its second meta pass.
    SetMaterials({two});
    ASSERT_TRUE(Albedo());
    ASSERT_FALSE(drawDevice->draws.empty());
    // Program 4 belongs to the second meta pass, so the render chooses the same pass as the
    // lookup.
    EXPECT_NE(drawDevice->draws[0].vertexSource.find("// Second"), std::string::npos);
}
} // namespace
