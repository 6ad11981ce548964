/*
 * Tests the script calls of Shader, Material, MaterialPropertyBlock and GL against the native
 * objects behind them. The fixture loads a one-pass shader from bytes, lists it in a script mapper
 * so that scripts can find it by name, and makes the material "Paint" on it. Tests usually write
 * through the script wrapper and read through the native object, or the other way round. The
 * set-pass record is state shared by the whole program: SetPass writes it, GL::Begin draws with
 * it, and losing the shader clears it. Set-up and clean-up therefore both reset it.
 */
#include "Tests/Runtime/Mono/ScriptTestSupport.h"
#include "Tests/Scripts/EngineAPI/ReflectedMethodCall.h"

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Graphics/DeviceSupport/ShaderPropertySheet.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Scene/DestroyObject.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/SetPassRecord.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/Vesperine/RuntimeShader.h"
#include "Scripts/EngineAPI/Rendering/GL.h"
#include "Scripts/EngineAPI/Rendering/Material.h"
#include "Scripts/EngineAPI/Rendering/MaterialPropertyBlock.h"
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
    // The order matters: the device comes before the shader class, and the mapper sits in the
    // manager table before the shader is added to it. If the shader fails to load, the fatal
    // assertion leaves here with material still null, and googletest then skips the test body but
    // still runs TearDown.
    void SetUp() override
    {
        ScriptFixture::SetUp();
        m_Device = std::make_unique<ShaderDeviceTesting::ScopedShaderTestDevice>();
        InitializeShaderClass();
        RuntimeShaderTesting::StartShaderNames();
        // The flat shader blends with colour factors.
        m_ColorFactors = GetGraphicsCaps().hasBlendColorFactors;
        GetGraphicsCaps().hasBlendColorFactors = true;
        m_Mapper = Produce<ScriptMapper>();
        GetManagerTable().SetManager(kScriptMapperSlot, m_Mapper);
        // The program records are laid out as a blob. The stored shader carries the compressed
        // blob together with its uncompressed size.
        const std::vector<uint8_t> blob = ShaderBlobWriter::LayOut(ShaderAssetTest::FlatRecords());
        shader = Produce<Shader>();
        ASSERT_TRUE(ReadFromBytes<BinaryStreamReader>(
            *shader,
            ShaderAssetTest::StoredShaderBytes(ShaderAssetTesting::kFlatSource, uint32_t(blob.size()),
                                               ShaderBlobWriter::Compress(blob))));
        // Loading has two steps, and the threaded one runs first. The material below is made only
        // when both are done.
        shader->AfterLoadThreaded();
        shader->AfterLoad(0);
        m_Mapper->AddShader(PPtr<Shader>(shader->GetInstanceID()), "Tests/Flat");
        material = Orvel::Material::CreateMaterial(shader, 0);
        material->SetName("Paint");
        // Starts without a set pass, so a test can tell "nothing recorded yet" from a record of
        // its own.
        SetSetPassRecord({});
    }
    // Undoes SetUp roughly backwards. The manager slots are emptied before the objects they point
    // to are destroyed, the materials and shaders go before the shader class is cleaned up, and
    // the device goes after both.
    void TearDown() override
    {
        SetSetPassRecord({});
        GetManagerTable().SetManager(kScriptMapperSlot, nullptr);
        GetManagerTable().SetManager(kQualitySettingsSlot, nullptr);
        Vesperine::SetGlobalMaximumShaderLOD(m_MaximumLOD);
        // Null when set-up ended early or when a test destroyed the material itself.
        if (material != nullptr)
            DestroyObjectInstance(material);
        for (Object* object : m_Produced)
            DestroyObjectInstance(object);
        CleanupMaterialClass();
        CleanupShaderClass();
        GetGraphicsCaps().hasBlendColorFactors = m_ColorFactors;
        m_Device.reset();
        ScriptFixture::TearDown();
    }
    // Makes an object of T's class and records it for TearDown. The downcast is sound because the
    // class ID passed to Object::Produce is T's own.
    template <class T> T* Produce()
    {
        m_Produced.push_back(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        return static_cast<T*>(m_Produced.back());
    }
    // The script object of the fixture's material. Tests that destroy the native material fetch
    // this first and keep using it.
    Ref<OrvelEngine::Material> Managed() const
    {
        return Ref<OrvelEngine::Material>(
            static_cast<OrvelEngine::Material*>(GetOrCreateScriptingObject(material)));
    }
    // For a test that destroys a recorded object itself. Without this, TearDown would destroy the
    // same object a second time.
    void Forget(Object* object) { std::erase(m_Produced, object); }
    // The native material of one scripts made, destroyed after the test.
    Orvel::Material* Keep(const Ref<OrvelEngine::Material>& made)
    {
        // The native pointer is read while the material exists and stored raw, so the clean-up
        // does not depend on the script wrapper living on.
        auto* native = static_cast<Orvel::Material*>(GetCachedPtrFromScriptingObject(made.Get()));
        m_Produced.push_back(native);
        return native;
    }
    // A material scripts made from source; it and its shader are destroyed after the test.
    Ref<OrvelEngine::Material> FromSource(const char* source)
    {
        Ref<OrvelEngine::Material> made = calvex::New<OrvelEngine::Material>(Text(source));
        // Keep runs first, as part of the argument, and records the material. Its shader is
        // recorded after it, so TearDown destroys the material before the shader it uses.
        m_Produced.push_back(Keep(made)->GetShader());
        return made;
    }
    // A current quality level with or without soft vegetation.
    void UseQualityLevel(bool softVegetation)
    {
        // Each call makes a fresh settings object and points the manager slot at it. Earlier ones
        // stay recorded until TearDown, so calling this in a loop is fine.
        auto* quality = Produce<QualitySettings>();
        quality->Reset();
        quality->m_QualitySettings[size_t(quality->m_CurrentQuality)].softVegetation = softVegetation;
        GetManagerTable().SetManager(kQualitySettingsSlot, quality);
    }
    // Counts log entries that contain the text, so tests can ask for exactly one message or for
    // none.
    size_t Logged(const std::string& text) const { return LogsContaining(text).size(); }

    // A shader loaded from source over the flat test shader's programs.
    Shader* LoadShader(const std::string& source)
    {
        // The same steps as in SetUp, but the shader is not added to the script mapper, so tests
        // hand it over directly instead of looking it up by name.
        const std::vector<uint8_t> blob = ShaderBlobWriter::LayOut(ShaderAssetTest::FlatRecords());
        auto* loaded = Produce<Shader>();
        EXPECT_TRUE(ReadFromBytes<BinaryStreamReader>(
            *loaded, ShaderAssetTest::StoredShaderBytes(source.c_str(), uint32_t(blob.size()),
                                                        ShaderBlobWriter::Compress(blob))));
        loaded->AfterLoadThreaded();
        loaded->AfterLoad(0);
        return loaded;
    }

    // Also recorded in m_Produced: a test that destroys it has to call Forget first.
    Shader* shader = nullptr;
    // Not recorded in m_Produced: a test that destroys it has to set this to null.
    Orvel::Material* material = nullptr;

private:
    std::unique_ptr<ShaderDeviceTesting::ScopedShaderTestDevice> m_Device;
    ScriptMapper* m_Mapper = nullptr;
    // Destroyed from front to back, so the order of recording is the order of destruction.
    std::vector<Object*> m_Produced;

    bool m_ColorFactors = false;
    // Read when the fixture is constructed, before a test can change the global limit. TearDown
    // puts this value back.
    int32_t m_MaximumLOD = Vesperine::GetGlobalMaximumShaderLOD();
};

// A pass of the flat test shader's two programs, after its tags.
std::string FlatPass(const char* tags)
{
    // The tags have to stand at the start of the pass, before its programs. The indices 0 and 1
    // pick the vertex and fragment programs out of the blob of the flat test shader, so source
    // built from this must be loaded with that blob.
    return std::string("Pass { ") + tags +
           R"( Program "vp" { SubProgram "gles3 " { GpuProgramIndex 0 } }
Program "fp" { SubProgram "gles3 " { GpuProgramIndex 1 } } }
)";
}

// Two subshaders: the first (one pass) is above the LOD the test allows, so the second, with a pass
// that needs soft vegetation after a plain one, is active.
const std::string kTwoSubShaderSource = "Shader \"Tests/TwoSub\" {\nProperties { _Color (\"Colour\", Color) "
                                        "= (1, 1, 1, 1) }\nSubShader { LOD 500 " +
                                        FlatPass("") + "}\nSubShader { LOD 100 " + FlatPass("") +
                                        FlatPass("Tags { \"RequireOptions\" = \"SoftVegetation\" }") + "} }";

// What scripts hand Material(string): a shader in text alone.
const char* kScriptShaderSource = R"(Shader "Tests/Scripted" {
Properties { _Color ("Colour", Color) = (1, 1, 1, 1) }
SubShader { Pass { Color [_Color] } } })";

TEST_F(MaterialBindings, ShaderFindAndTheMaterialCallsReachTheNativeObjects)
{
    Ref<OrvelEngine::Shader> found = OrvelEngine::Shader::Find(Text("Tests/Flat"));
    ASSERT_FALSE(found.IsNull());
    EXPECT_EQ(found->GetInstanceID(), shader->GetInstanceID());
    EXPECT_TRUE(OrvelEngine::Shader::Find(Text("Tests/None")).IsNull());
    Ref<OrvelEngine::Material> paint = Managed();
    // Compares the wrapper pointers: one native shader has one script object, whichever call
    // returns it.
    EXPECT_EQ(paint->get_shader().Get(), found.Get());
    EXPECT_EQ(paint->get_passCount(), 1);
    paint->SetColor(Text("_Color"), OrvelEngine::Color{0.25f, 0.5f, 0.75f, 1.0f});
    const OrvelEngine::Color color = paint->GetColor(Text("_Color"));
    EXPECT_EQ(color.g, 0.5f);
    // Written through the script call and read from the native material, so the value must have
    // reached the object itself.
    EXPECT_EQ(material->GetColorProperty(FastPropertyName{PropertyNameToID("_Color")}).b, 0.75f);
    paint->SetFloat(Text("_Cutoff"), 0.125f);
    EXPECT_EQ(paint->GetFloat(Text("_Cutoff")), 0.125f);
}

TEST_F(MaterialBindings, PropertyToIDGivesTheNativeIDOfANameAndMinusOneForNull)
{
    EXPECT_EQ(OrvelEngine::Shader::PropertyToID(Text("_Color")), PropertyNameToID("_Color"));
    // A name not used before gets an ID on first request, and the same ID on the next.
    EXPECT_EQ(OrvelEngine::Shader::PropertyToID(Text("_Fresh")),
              OrvelEngine::Shader::PropertyToID(Text("_Fresh")));
    EXPECT_NE(OrvelEngine::Shader::PropertyToID(Text("_Fresh")), PropertyNameToID("_Color"));
    EXPECT_EQ(OrvelEngine::Shader::PropertyToID(Ref<calvex::String>()), -1);
}

TEST_F(MaterialBindings, SetTextureReachesTheMaterialAndNullClearsIt)
{
    Ref<OrvelEngine::Material> paint = Managed();
    FastPropertyName mainTex{PropertyNameToID("_MainTex")};
    auto* checker = Produce<Texture2D>();
    auto* other = Produce<Texture2D>();
    const Ref<OrvelEngine::Texture> wrapped(
        static_cast<OrvelEngine::Texture*>(GetOrCreateScriptingObject(checker)));
    // A property without a texture answers with a null reference and raises nothing.
    EXPECT_TRUE(paint->GetTexture(Text("_MainTex")).IsNull());
    paint->SetTexture(Text("_MainTex"), wrapped);
    EXPECT_EQ(material->GetTextureProperty(mainTex), checker);
    EXPECT_EQ(paint->GetTexture(Text("_MainTex")).Get(), wrapped.Get());
    paint->SetTexture(Text("_MainTex"), Ref<OrvelEngine::Texture>(static_cast<OrvelEngine::Texture*>(
                                            GetOrCreateScriptingObject(other))));
    // Setting a second texture replaces the first one under the same name.
    EXPECT_EQ(material->GetTextureProperty(mainTex), other);
    paint->SetTexture(Text("_MainTex"), Ref<OrvelEngine::Texture>());
    EXPECT_EQ(material->GetTextureProperty(mainTex), nullptr);
    EXPECT_TRUE(paint->GetTexture(Text("_MainTex")).IsNull());
}

TEST_F(MaterialBindings, SetPassChecksTheIndexAndRecordsThePassThatBeginDrawsWith)
{
    // Without a set pass, Begin opens the batch with the device's default channels and says nothing.
    OrvelEngine::GL::Begin(OrvelEngine::GL::QUADS);
    OrvelEngine::GL::End();
    EXPECT_EQ(Logged("DrawMesh requires material.SetPass before!"), 0u);

    Ref<OrvelEngine::Material> paint = Managed();
    // With one pass, 0 is the only valid index. The two values are its nearest neighbours: one
    // past the end and one below zero.
    for (int32_t pass : {1, -1})
    {
        SCOPED_TRACE(pass);
        EXPECT_FALSE(paint->SetPass(pass));
        EXPECT_EQ(Logged("Trying to access pass " + std::to_string(pass) +
                         ", but material 'Paint' subshader (0) has only 1 valid passes."),
                  1u);
        // A refused pass must not record anything. The record was empty before, so it stays null.
        EXPECT_EQ(GetSetPassRecord(), nullptr);
    }
    EXPECT_TRUE(paint->SetPass(0));
    ASSERT_NE(GetSetPassRecord(), nullptr);
    EXPECT_EQ(GetSetPassRecord()->shaderInstanceID, shader->GetInstanceID());
    // With a recorded pass, a full quad of four vertices goes through without the complaint about
    // a missing SetPass.
    OrvelEngine::GL::Begin(OrvelEngine::GL::QUADS);
    OrvelEngine::GL::Vertex3(0, 0, 0);
    OrvelEngine::GL::Vertex3(0, 1, 0);
    OrvelEngine::GL::Vertex3(1, 1, 0);
    OrvelEngine::GL::Vertex3(1, 0, 0);
    OrvelEngine::GL::End();
    EXPECT_EQ(Logged("DrawMesh requires"), 0u);
}

TEST_F(MaterialBindings, PropertiesByIDAndByNameReachTheSameEntries)
{
    Ref<OrvelEngine::Material> paint = Managed();
    EXPECT_EQ(OrvelEngine::Shader::PropertyToID(Ref<calvex::String>()), -1);
    const int32_t colorID = OrvelEngine::Shader::PropertyToID(Text("_Color"));
    EXPECT_EQ(colorID, PropertyNameToID("_Color"));
    paint->SetColor(colorID, OrvelEngine::Color{0.5f, 0.25f, 0.125f, 1.0f});
    // Stored by ID and read by name.
    EXPECT_EQ(paint->GetColor(Text("_Color")).g, 0.25f);
    EXPECT_EQ(paint->GetFixedPropertyColor().b, 0.125f) << "the fixed colour name is _Color";
    paint->SetVector(Text("_Color"), OrvelEngine::Vector4{1.0f, 0.0f, 0.5f, 0.25f});
    // Vectors and colours share one entry: the w of 0.25 set through SetVector comes back as the
    // alpha of _Color.
    EXPECT_EQ(material->GetColorProperty(FastPropertyName{colorID}).a, 0.25f);
    paint->SetInt(Text("_Cutoff"), 3);
    // Integers are stored as floats, so the 3 reads back as 3.0.
    EXPECT_EQ(paint->GetFloat(PropertyNameToID("_Cutoff")), 3.0f);
    // ID -1 reaches the material as it is: nothing is stored under a real name.
    paint->SetFloat(-1, 7.0f);
    EXPECT_EQ(material->GetFloatProperty(FastPropertyName{-1}), 7.0f);
    // HasProperty tells a property the material has from a name that nobody set.
    EXPECT_TRUE(paint->HasProperty(Text("_Cutoff")));
    EXPECT_FALSE(paint->HasProperty(Text("_Nothing")));

    OrvelEngine::Matrix4x4 matrix{};
    for (int i = 0; i < 16; ++i)
        matrix.m[i] = float(i);
    paint->SetMatrix(Text("_Rotation"), matrix);
    // Checks that the matrix has an entry, not its values.
    EXPECT_GE(material->GetSharedMaterialData().properties.FindMatrix(
                  FastPropertyName{PropertyNameToID("_Rotation")}),
              0);
}

TEST_F(MaterialBindings, TextureOffsetAndScaleEachKeepTheOtherHalf)
{
    Ref<OrvelEngine::Material> paint = Managed();
    const FastPropertyName mainTex{PropertyNameToID("_MainTex")};
    const FastPropertyName detail{PropertyNameToID("_Detail")};
    paint->SetTextureOffset(Text("_Detail"), OrvelEngine::Vector2{0.5f, 0.25f});
    // The vector holds the scale in x and y and the offset in z and w. An offset of (0.5, 0.25)
    // alone therefore gives (1, 1, 0.5, 0.25).
    EXPECT_EQ(material->GetTextureScaleAndOffset(detail), Vector4f(1, 1, 0.5f, 0.25f))
        << "no saved entry: the scale stays (1, 1)";
    paint->SetFixedPropertyTextureScale(OrvelEngine::Vector2{2.0f, 3.0f});
    paint->SetFixedPropertyTextureOffset(OrvelEngine::Vector2{0.75f, 0.5f});
    // The fixed-property calls act on _MainTex. The offset set second must not reset the scale (2,
    // 3) set first.
    EXPECT_EQ(material->GetTextureScaleAndOffset(mainTex), Vector4f(2, 3, 0.75f, 0.5f));
    paint->SetTextureScale(Text("_MainTex"), OrvelEngine::Vector2{4.0f, 5.0f});
    // The other direction: a new scale of (4, 5) leaves the offset at (0.75, 0.5).
    EXPECT_EQ(material->GetTextureScaleAndOffset(mainTex), Vector4f(4, 5, 0.75f, 0.5f));
}

// The bare wrappers the members call through are reflected beside them and reach the same entries.
TEST_F(MaterialBindings, TheBareWrappersReachTheMaterialAsTheirMembers)
{
    Ref<OrvelEngine::Material> paint = Managed();
    const calvex::ClassInfo* materials = calvex::ClassOf<OrvelEngine::Material>();
    int32_t colorID = PropertyNameToID("_Color");
    OrvelEngine::Color color{0.5f, 0.25f, 0.125f, 1.0f};
    // Arguments are passed as in a reflected call: objects as their pointer, values by the address
    // of a variable. The wrapper is static, so the material is the first argument and the instance
    // is null.
    CallReflected(materials, "INTERNAL_CALL_SetColor", nullptr, {paint.Get(), &colorID, &color});
    EXPECT_EQ(material->GetColorProperty(FastPropertyName{colorID}).g, 0.25f);
    // Filled by the call through its address, then compared byte for byte with what the ordinary
    // member returns.
    OrvelEngine::Color read{};
    CallReflected(materials, "INTERNAL_CALL_GetColor", nullptr, {paint.Get(), &colorID, &read});
    EXPECT_TRUE(SameBytes(read, paint->GetColor(colorID)));

    int32_t rotationID = PropertyNameToID("_Rotation");
    OrvelEngine::Matrix4x4 matrix{};
    matrix.m[5] = 2.0f;
    CallReflected(materials, "INTERNAL_CALL_SetMatrix", nullptr, {paint.Get(), &rotationID, &matrix});
    EXPECT_GE(material->GetSharedMaterialData().properties.FindMatrix(FastPropertyName{rotationID}), 0);

    // These two wrappers take the property name as a string object, where the colour and matrix
    // wrappers take an ID.
    Ref<calvex::String> detail = Text("_Detail");
    OrvelEngine::Vector2 offset{0.5f, 0.25f}, scale{2.0f, 4.0f};
    CallReflected(materials, "INTERNAL_CALL_SetTextureOffset", nullptr, {paint.Get(), detail.Get(), &offset});
    CallReflected(materials, "INTERNAL_CALL_SetTextureScale", nullptr, {paint.Get(), detail.Get(), &scale});
    // Offset and scale were set by separate calls, and both must survive in the one vector: (2, 4)
    // and then (0.5, 0.25).
    EXPECT_EQ(material->GetTextureScaleAndOffset(FastPropertyName{PropertyNameToID("_Detail")}),
              Vector4f(2.0f, 4.0f, 0.5f, 0.25f));

    Ref<OrvelEngine::MaterialPropertyBlock> block = calvex::New<OrvelEngine::MaterialPropertyBlock>();
    const calvex::ClassInfo* blocks = calvex::ClassOf<OrvelEngine::MaterialPropertyBlock>();
    // The property block has wrappers with the same names. Passing its own class info makes the
    // call reach the block's sheet and not a material.
    CallReflected(blocks, "INTERNAL_CALL_SetColor", nullptr, {block.Get(), &colorID, &color});
    CallReflected(blocks, "INTERNAL_CALL_SetMatrix", nullptr, {block.Get(), &rotationID, &matrix});
    const auto& sheet = *static_cast<const ShaderPropertySheet*>(block->m_Ptr);
    EXPECT_GE(sheet.FindVector(FastPropertyName{colorID}), 0);
    EXPECT_GE(sheet.FindMatrix(FastPropertyName{rotationID}), 0);
}

TEST_F(MaterialBindings, CreationShaderQueueKeywordsAndCopies)
{
    Ref<OrvelEngine::Material> made = FromSource(kScriptShaderSource);
    auto* native = static_cast<Orvel::Material*>(GetCachedPtrFromScriptingObject(made.Get()));
    EXPECT_EQ(std::string(native->GetName()), "Tests/Scripted") << "named by the shader built from the text";

    Ref<OrvelEngine::Shader> flat = OrvelEngine::Shader::Find(Text("Tests/Flat"));
    Ref<OrvelEngine::Material> onFlat = calvex::New<OrvelEngine::Material>(flat);
    // A material made from an existing shader shares that shader and does not copy it.
    EXPECT_EQ(Keep(onFlat)->GetShader(), shader);
    EXPECT_EQ(onFlat->get_renderQueue(), 3000) << "the shader's Transparent queue";
    // A queue set on the material replaces the one taken from the shader.
    onFlat->set_renderQueue(2450);
    EXPECT_EQ(onFlat->get_renderQueue(), 2450);

    Ref<OrvelEngine::Material> paint = Managed();
    Ref<calvex::Array<Ref<calvex::String>>> none = paint->get_shaderKeywords();
    // Without keywords the answer is an empty array, never null, so scripts can loop over it
    // unchecked.
    ASSERT_FALSE(none.IsNull());
    EXPECT_EQ(none->Length(), 0u);
    paint->EnableKeyword(Text("FOG_ON"));
    paint->EnableKeyword(Text("RIM"));
    paint->DisableKeyword(Text("RIM"));
    Ref<calvex::Array<Ref<calvex::String>>> keywords = paint->get_shaderKeywords();
    // RIM was enabled and disabled again, so FOG_ON must be the one keyword left.
    ASSERT_EQ(keywords->Length(), 1u);
    EXPECT_EQ(ScriptingStringToUtf8((*keywords)[0].Get()), "FOG_ON");

    paint->SetFloat(Text("_Cutoff"), 0.75f);
    Ref<OrvelEngine::Material> copy = calvex::New<OrvelEngine::Material>(paint);
    Keep(copy);
    EXPECT_EQ(copy->GetFloat(Text("_Cutoff")), 0.75f);
    // Copies into an existing material, in contrast to the constructor above that makes a new one
    // from paint.
    onFlat->CopyPropertiesFromMaterial(paint);
    EXPECT_EQ(onFlat->GetFloat(Text("_Cutoff")), 0.75f);

    paint->set_shader(Ref<OrvelEngine::Shader>());
    // A null shader is accepted and leaves the material with shader instance ID 0.
    EXPECT_EQ(material->GetShaderInstanceID(), 0);
}

TEST_F(MaterialBindings, NullArgumentsAreRefusedAsEachCallDocuments)
{
    // The expected text ends after the colon and space: these exceptions carry an empty message.
    EXPECT_EQ(Raised([] { calvex::New<OrvelEngine::Material>(Ref<OrvelEngine::Shader>()); }),
              "System.NullReferenceException: ");
    EXPECT_EQ(Raised([] { calvex::New<OrvelEngine::Material>(Ref<OrvelEngine::Material>()); }),
              "System.NullReferenceException: ");
    // The null source is logged before the destroyed material is noticed.
    Ref<OrvelEngine::Material> paint = Managed();
    DestroyObjectInstance(material);
    // Keeps TearDown from destroying the material again. The wrapper in paint stays, now without a
    // native object.
    material = nullptr;
    paint->CopyPropertiesFromMaterial(Ref<OrvelEngine::Material>());
    EXPECT_EQ(Logged("Trying to copy properties from null material."), 1u);
    EXPECT_EQ(Raised([&] { paint->SetPass(0); }), "System.NullReferenceException: ");
}

TEST_F(MaterialBindings, SetPassUsesTheActiveSubShaderAndItsOptions)
{
    // With a limit of 200, the subshader of LOD 500 is passed over and the one of LOD 100 is
    // taken, which is index 1. TearDown restores the limit.
    Vesperine::SetGlobalMaximumShaderLOD(200);
    Shader* twoSub = LoadShader(kTwoSubShaderSource);
    Ref<OrvelEngine::Material> made = calvex::New<OrvelEngine::Material>(
        Ref<OrvelEngine::Shader>(static_cast<OrvelEngine::Shader*>(GetOrCreateScriptingObject(twoSub))));
    Orvel::Material* native = Keep(made);
    native->SetName("Two");
    ASSERT_EQ(native->GetShader()->GetRuntimeShader()->activeSubShader, 1);
    EXPECT_EQ(made->get_passCount(), 2);

    ASSERT_TRUE(Managed()->SetPass(0));
    // A copy by value, because a later SetPass changes the record that the pointer leads to.
    const SetPassRecord earlier = *GetSetPassRecord();
    struct Case
    {
        bool softVegetation;
        int32_t pass;
        bool set;
    };
    // Three outcomes: pass 1 exists but its option is off, so it is refused; pass 2 is past the
    // end of the two passes, so it is refused; pass 1 with the option on is set. The accepted case
    // comes last, so both refusals are compared with the earlier record.
    for (const Case& c : {Case{false, 1, false}, Case{false, 2, false}, Case{true, 1, true}})
    {
        SCOPED_TRACE(testing::Message() << "soft vegetation " << c.softVegetation << ", pass " << c.pass);
        UseQualityLevel(c.softVegetation);
        EXPECT_EQ(made->SetPass(c.pass), c.set);
        ASSERT_NE(GetSetPassRecord(), nullptr);
        if (c.set)
        {
            // Subshader 0 has one pass: pass 1 applied there would be refused.
            EXPECT_EQ(GetSetPassRecord()->shaderInstanceID, native->GetShaderInstanceID());
            EXPECT_NE(GetSetPassRecord()->channels, nullptr);
        }
        else
        {
            EXPECT_EQ(GetSetPassRecord()->shaderInstanceID, earlier.shaderInstanceID) << "refused: kept";
            EXPECT_EQ(GetSetPassRecord()->channels, earlier.channels);
        }
    }
    EXPECT_EQ(Logged("Trying to access pass 1"), 0u) << "unmet options refuse silently";
    // The two refusals differ in the log: an index out of range is reported once, an unmet option
    // not at all.
    EXPECT_EQ(Logged("Trying to access pass 2, but material 'Two' subshader (0) has only 2 valid passes."),
              1u);
    EXPECT_TRUE(made->SetPass(0));
}

TEST_F(MaterialBindings, AShaderDemotedParsedAgainOrDestroyedClearsTheRecord)
{
    ASSERT_TRUE(Managed()->SetPass(0));
    // Kept so that the record can be put back by hand after each step that clears it.
    const auto* someChannels = GetSetPassRecord()->channels;
    // Any ID other than the shader's own will do here.
    ClearSetPassRecordOf(shader->GetInstanceID() + 2);
    EXPECT_NE(GetSetPassRecord(), nullptr) << "another shader's loss keeps the record";
    Shader::QueueForDemotion(shader);
    // Demotion is queued first and takes effect in this call, so the record is checked after it.
    ApplyPendingShaderFallbacks();
    EXPECT_EQ(GetSetPassRecord(), nullptr) << "demoted";

    SetSetPassRecord({shader->GetInstanceID(), someChannels});
    // Parsing new text replaces what the record was made from, even when the text is the same as
    // before.
    shader->SetScriptText(ShaderAssetTesting::kFlatSource, false);
    EXPECT_EQ(GetSetPassRecord(), nullptr) << "parsed again";

    SetSetPassRecord({shader->GetInstanceID(), someChannels});
    DestroyObjectInstance(material);
    material = nullptr;
    // The shader is destroyed by hand next, so it has to leave the clean-up list first.
    Forget(shader);
    DestroyObjectInstance(shader);
    EXPECT_EQ(GetSetPassRecord(), nullptr) << "destroyed";
}
} // namespace
