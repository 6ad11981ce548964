/*
 * Exercises the script Shader, Material and GL calls over a real shader and material on a
 * recording device. The fixture reads a one-pass shader from bytes, lists it in a script mapper as
 * "Tests/Flat" and makes the material "Paint" from it. The set-pass record is global state that
 * links the calls: SetPass fills it, GL::Begin needs it, and losing the shader it names clears it.
 * The fixture empties the record at both ends of a test, so none is carried over to the next one.
 */
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Scene/DestroyObject.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/SetPassRecord.h"
#include "Runtime/Shaders/Shader.h"
#include "Scripts/EngineAPI/GL.h"
#include "Scripts/EngineAPI/Material.h"
#include "Tests/Runtime/Shaders/ShaderAssetTestSupport.h"

namespace
{
using calvex::Ref;
using ShaderAssetTesting::ShaderAssetTest;

Ref<calvex::String> Text(const char* text)
{
    return calvex::NewString(std::string_view(text));
}

// Scripts' shader, material and immediate-mode calls over the flat test shader (one pass) on the
// recording OpenGL ES 3 device, the shader listed by the script mapper.
class MaterialBindings : public ScriptFixture
{
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        m_Device = std::make_unique<ShaderDeviceTesting::ScopedShaderTestDevice>();
        InitializeShaderClass();
        RuntimeShaderTesting::StartShaderNames();
        // The flat shader blends with colour factors.
        m_ColorFactors = GetGraphicsCaps().hasBlendColorFactors;
        // The capability is global, so its old value is kept for TearDown. It is set before the
        // shader is read and loaded.
        GetGraphicsCaps().hasBlendColorFactors = true;
        m_Mapper = Produce<ScriptMapper>();
        GetManagerTable().SetManager(kScriptMapperSlot, m_Mapper);
        // The stored shader holds the compressed blob together with its uncompressed size, so
        // blob.size() must be taken from the data before Compress.
        const std::vector<uint8_t> blob = ShaderBlobWriter::LayOut(ShaderAssetTest::FlatRecords());
        shader = Produce<Shader>();
        ASSERT_TRUE(ReadFromBytes<BinaryStreamReader>(
            *shader,
            ShaderAssetTest::StoredShaderBytes(ShaderAssetTesting::kFlatSource, uint32_t(blob.size()),
                                               ShaderBlobWriter::Compress(blob))));
        // The two load steps are called by hand, the threaded one first, and the material is made
        // only after both.
        shader->AfterLoadThreaded();
        shader->AfterLoad(0);
        // Shader.Find resolves names through this entry, which refers to the shader by instance
        // ID.
        m_Mapper->AddShader(PPtr<Shader>(shader->GetInstanceID()), "Tests/Flat");
        material = Orvel::Material::CreateMaterial(shader, 0);
        material->SetName("Paint");
        SetSetPassRecord({});
    }
    void TearDown() override
    {
        SetSetPassRecord({});
        // The mapper is itself among m_Produced, so it leaves the manager table before the loop
        // below destroys it.
        GetManagerTable().SetManager(kScriptMapperSlot, nullptr);
        // The material goes before the shader it was made from. It is null when a test has already
        // destroyed it.
        if (material != nullptr)
            DestroyObjectInstance(material);
        for (Object* object : m_Produced)
            DestroyObjectInstance(object);
        CleanupMaterialClass();
        CleanupShaderClass();
        GetGraphicsCaps().hasBlendColorFactors = m_ColorFactors;
        // The device outlasts the objects and both class cleanups, and goes just before the base
        // teardown.
        m_Device.reset();
        ScriptFixture::TearDown();
    }
    // Makes an object by class ID and puts it on the list that TearDown destroys, in the order of
    // making; the cast holds because the ID is that of T.
    template <class T> T* Produce()
    {
        m_Produced.push_back(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        return static_cast<T*>(m_Produced.back());
    }
    Ref<OrvelEngine::Material> Managed() const
    {
        return Ref<OrvelEngine::Material>(
            static_cast<OrvelEngine::Material*>(GetOrCreateScriptingObject(material)));
    }
    // A test that destroys a produced object itself must call this as well, or TearDown would
    // destroy the object a second time.
    void Forget(Object* object) { std::erase(m_Produced, object); }
    size_t Logged(const std::string& text) const { return LogsContaining(text).size(); }

    Shader* shader = nullptr;
    Orvel::Material* material = nullptr;

private:
    std::unique_ptr<ShaderDeviceTesting::ScopedShaderTestDevice> m_Device;
    ScriptMapper* m_Mapper = nullptr;
    std::vector<Object*> m_Produced;
    bool m_ColorFactors = false;
};

TEST_F(MaterialBindings, ShaderFindAndTheMaterialCallsReachTheNativeObjects)
{
    Ref<OrvelEngine::Shader> found = OrvelEngine::Shader::Find(Text("Tests/Flat"));
    ASSERT_FALSE(found.IsNull());
    EXPECT_EQ(found->GetInstanceID(), shader->GetInstanceID());
    EXPECT_TRUE(OrvelEngine::Shader::Find(Text("Tests/None")).IsNull());
    Ref<OrvelEngine::Material> paint = Managed();
    // The getter must give the same script object that Find gave, not merely one for the same
    // shader.
    EXPECT_EQ(paint->get_shader().Get(), found.Get());
    EXPECT_EQ(paint->get_passCount(), 1);
    paint->SetColor(Text("_Color"), OrvelEngine::Color{0.25f, 0.5f, 0.75f, 1.0f});
    // The colour is read back on both sides: green through the script call and blue from the
    // native material. The components are exact in binary, so no tolerance is needed.
    const OrvelEngine::Color color = paint->GetColor(Text("_Color"));
    EXPECT_EQ(color.g, 0.5f);
    EXPECT_EQ(material->GetColorProperty(FastPropertyName{PropertyNameToID("_Color")}).b, 0.75f);
    paint->SetFloat(Text("_Cutoff"), 0.125f);
    EXPECT_EQ(paint->GetFloat(Text("_Cutoff")), 0.125f);
}

TEST_F(MaterialBindings, PropertyToIDGivesTheNativeIDOfANameAndMinusOneForNull)
{
    EXPECT_EQ(OrvelEngine::Shader::PropertyToID(Text("_Color")), PropertyNameToID("_Color"));
    // Asking twice for a name must give one ID, so the second call has to find what the first one
    // registered.
    EXPECT_EQ(OrvelEngine::Shader::PropertyToID(Text("_Fresh")),
              OrvelEngine::Shader::PropertyToID(Text("_Fresh")));
    EXPECT_NE(OrvelEngine::Shader::PropertyToID(Text("_Fresh")), PropertyNameToID("_Color"));
    // A null name gives -1 and does not raise.
    EXPECT_EQ(OrvelEngine::Shader::PropertyToID(Ref<calvex::String>()), -1);
}

TEST_F(MaterialBindings, SetTextureReachesTheMaterialAndNullClearsIt)
{
    Ref<OrvelEngine::Material> paint = Managed();
    FastPropertyName mainTex{PropertyNameToID("_MainTex")};
    auto* checker = Produce<Texture2D>();
    auto* other = Produce<Texture2D>();
    // Kept for the whole test, so that GetTexture can be compared with this very script object.
    const Ref<OrvelEngine::Texture> wrapped(
        static_cast<OrvelEngine::Texture*>(GetOrCreateScriptingObject(checker)));
    EXPECT_TRUE(paint->GetTexture(Text("_MainTex")).IsNull());
    paint->SetTexture(Text("_MainTex"), wrapped);
    EXPECT_EQ(material->GetTextureProperty(mainTex), checker);
    EXPECT_EQ(paint->GetTexture(Text("_MainTex")).Get(), wrapped.Get());
    // A second texture shows that setting replaces the earlier one, before the empty reference
    // below clears the property.
    paint->SetTexture(Text("_MainTex"), Ref<OrvelEngine::Texture>(static_cast<OrvelEngine::Texture*>(
                                            GetOrCreateScriptingObject(other))));
    EXPECT_EQ(material->GetTextureProperty(mainTex), other);
    paint->SetTexture(Text("_MainTex"), Ref<OrvelEngine::Texture>());
    EXPECT_EQ(material->GetTextureProperty(mainTex), nullptr);
    EXPECT_TRUE(paint->GetTexture(Text("_MainTex")).IsNull());
}

TEST_F(MaterialBindings, SetPassChecksTheIndexAndRecordsThePassThatBeginDrawsWith)
{
    // Without a set pass, Begin draws nothing and says why.
    OrvelEngine::GL::Begin(OrvelEngine::GL::QUADS);
    // SetUp emptied the record, so this Begin finds no pass and logs the one message that the last
    // check of the test counts again.
    EXPECT_EQ(Logged("DrawMesh requires material.SetPass before!"), 1u);

    Ref<OrvelEngine::Material> paint = Managed();
    // The shader has one pass, so only index 0 is valid; 1 and -1 are its neighbours on either
    // side.
    for (int32_t pass : {1, -1})
    {
        SCOPED_TRACE(pass);
        EXPECT_FALSE(paint->SetPass(pass));
        EXPECT_EQ(Logged("Trying to access pass " + std::to_string(pass) +
                         ", but material 'Paint' subshader (0) has only 1 valid passes."),
                  1u);
        // A refused pass must leave the record empty, or a later Begin would draw with a pass that
        // was not set.
        EXPECT_EQ(GetSetPassRecord(), nullptr);
    }
    EXPECT_TRUE(paint->SetPass(0));
    ASSERT_NE(GetSetPassRecord(), nullptr);
    EXPECT_EQ(GetSetPassRecord()->shaderInstanceID, shader->GetInstanceID());
    OrvelEngine::GL::Begin(OrvelEngine::GL::QUADS);
    OrvelEngine::GL::Vertex3(0, 0, 0);
    OrvelEngine::GL::Vertex3(0, 1, 0);
    OrvelEngine::GL::Vertex3(1, 1, 0);
    OrvelEngine::GL::Vertex3(1, 0, 0);
    OrvelEngine::GL::End();
    // The count is still the 1 from the first Begin, so the Begin after a successful SetPass did
    // not complain.
    EXPECT_EQ(Logged("DrawMesh requires"), 1u) << "only the first Begin";
}

TEST_F(MaterialBindings, AShaderDemotedParsedAgainOrDestroyedClearsTheRecord)
{
    ASSERT_TRUE(Managed()->SetPass(0));
    // Kept so that the record can be put back by hand after each loss, without another SetPass.
    const auto* someChannels = GetSetPassRecord()->channels;
    // The record is cleared only when its shader has the given ID, so an ID two higher leaves it
    // alone.
    ClearSetPassRecordOf(shader->GetInstanceID() + 2);
    EXPECT_NE(GetSetPassRecord(), nullptr) << "another shader's loss keeps the record";
    // Queueing only notes the shader; the call after it carries the demotion out, so the record is
    // checked after both.
    Shader::QueueForDemotion(shader);
    ApplyPendingShaderFallbacks();
    EXPECT_EQ(GetSetPassRecord(), nullptr) << "demoted";

    SetSetPassRecord({shader->GetInstanceID(), someChannels});
    shader->SetScriptText(ShaderAssetTesting::kFlatSource, false);
    EXPECT_EQ(GetSetPassRecord(), nullptr) << "parsed again";

    SetSetPassRecord({shader->GetInstanceID(), someChannels});
    // The material is destroyed before its shader, then set to null so that TearDown skips it.
    DestroyObjectInstance(material);
    material = nullptr;
    Forget(shader);
    DestroyObjectInstance(shader);
    EXPECT_EQ(GetSetPassRecord(), nullptr) << "destroyed";
}
} // namespace
