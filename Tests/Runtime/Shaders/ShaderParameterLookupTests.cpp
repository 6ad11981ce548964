/*
 * Checks how a shader parameter gets its value: from the device's built-ins, from the draw's
 * sheet, then from the global sheet, or else from a default. A lookup also reports a source, a
 * 64-bit number with the kind in the upper half and the position in the lower, and the tests
 * compare it along with the value. The fixture supplies a device and two empty sheets and puts a
 * marker texture in place as the 2D default. The last test checks the other direction, how the
 * time parameters are written into the built-ins.
 */
#include "Tests/Runtime/Graphics/Device/ScopedTestDevice.h"

#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Graphics/Device/BuiltinShaderParamNames.h"
#include "Runtime/Graphics/DeviceSupport/BuiltinDefaultTextures.h"
#include "Runtime/Graphics/DeviceSupport/FastPropertyName.h"
#include "Runtime/Graphics/DeviceSupport/ShaderPropertySheet.h"
#include "Runtime/Shaders/ShaderParameterLookup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
int32_t ID(const char* name)
{
    return PropertyNameToID(name);
}

// Puts the kind above bit 32 and the position below it. The built-in vector 70 with kind 2, for
// instance, is 0x200000046.
uint64_t Source(uint32_t kind, uint32_t position)
{
    return MakeValueSource(kind, position);
}

constexpr uint32_t kNone = 0xFFFFFFFFu;

class ShaderParameterLookupTest : public testing::Test
{
protected:
    // Runs once for the suite, before the tests turn names into IDs.
    static void SetUpTestSuite() { ExecuteInitializations(); }
    void SetUp() override
    {
        // The default texture is shared beyond this fixture, so it is saved here and restored in
        // TearDown. The ID 900 belongs to no other texture in these tests, which makes a fall to
        // the default easy to recognise.
        m_SavedDefault2D = GetBuiltinDefaultTexture(kTexDim2D);
        SetBuiltinDefaultTexture(kTexDim2D, TextureID(900));
    }
    void TearDown() override { SetBuiltinDefaultTexture(kTexDim2D, m_SavedDefault2D); }

    // A texture property holding texture (0: none) of a dimension, with a default texture name.
    static void SetTexture(ShaderPropertySheet& sheet, const char* name, int32_t texture, int32_t dimension,
                           const char* defaultName = nullptr)
    {
        TexturePropertyEntry entry;
        entry.textureID = texture;
        entry.dimension = dimension;
        // An entry without a default name carries -1, the same value the lookups treat as no name.
        entry.defaultTextureName = defaultName ? ID(defaultName) : -1;
        sheet.SetTextureEntry(FastPropertyName{ID(name)}, entry);
    }

    // Members are built in this order and destroyed in reverse, so the device exists before both
    // sheets and outlasts them.
    ScopedTestDevice m_Device{kGfxRendererNone};
    ShaderPropertySheet m_Draw{kMemShader};
    ShaderPropertySheet m_Global{kMemShader};
    TextureID m_SavedDefault2D;
};

TEST_F(ShaderParameterLookupTest, ValuesComeFromTheBuiltinsTheDrawSheetThenTheGlobalSheet)
{
    BuiltinShaderParamValues& builtins = m_Device.Device().GetBuiltinParamValues();
    builtins.SetVector(70, {0.4f, 8.0f, 16.0f, 24.0f}); // _Time
    Matrix4x4f view;
    // Element 12 is 0 in an identity matrix, so reading back 5 proves that the view matrix was
    // found and not the fallback.
    view.m_Data[12] = 5.0f;
    builtins.SetMatrix(kShaderMatView, view);
    // One name is used for three types. Floats and vectors under it exist in both sheets with
    // different values, while the matrix exists only in the global sheet, so the matrix lookup has
    // to pass over the draw's sheet despite the matching name.
    m_Draw.SetFloat(FastPropertyName{ID("_Both")}, 1.0f, false);
    m_Global.SetFloat(FastPropertyName{ID("_Both")}, 2.0f, false);
    m_Global.SetFloat(FastPropertyName{ID("_GlobalOnly")}, 3.0f, false);
    m_Draw.SetVector(FastPropertyName{ID("_Both")}, {1, 2, 3, 4}, false);
    m_Global.SetVector(FastPropertyName{ID("_Both")}, {5, 6, 7, 8}, false);
    Matrix4x4f scaled;
    scaled.m_Data[0] = 3.0f;
    m_Global.SetMatrix(FastPropertyName{ID("_Both")}, scaled);
    // The positions are fetched once the sheets are filled, so they are the ones the lookups will
    // meet.
    const uint32_t drawFloat = uint32_t(m_Draw.FindFloat(FastPropertyName{ID("_Both")}));
    const uint32_t drawVector = uint32_t(m_Draw.FindVector(FastPropertyName{ID("_Both")}));
    const uint32_t globalFloat = uint32_t(m_Global.FindFloat(FastPropertyName{ID("_GlobalOnly")}));
    const uint32_t globalMatrix = uint32_t(m_Global.FindMatrix(FastPropertyName{ID("_Both")}));

    struct FloatCase
    {
        const char* what;
        int32_t id;
        float value;
        uint64_t source;
    };
    // The built-in case spells out its source: kind 2 and position 0x46, which is 70. An ID of -1
    // gives kind 3 with all position bits set. An ID flagged as built-in but with index 5000 must
    // be turned down before it is used to read the block.
    const FloatCase floats[] = {
        {"a built-in reads its vector's x", ID("_Time"), 0.4f, 0x200000046ull},
        {"the draw's sheet first", ID("_Both"), 1.0f, Source(kValueFromDrawSheet, drawFloat)},
        {"then the global sheet", ID("_GlobalOnly"), 3.0f, Source(kValueFromGlobalSheet, globalFloat)},
        {"nowhere", ID("_Nowhere"), 0.0f, kValueSourceNotFound},
        {"no name", -1, 0.0f, 0x3FFFFFFFFull},
        {"a built-in index past the block", int32_t(0x40000000u | 5000u), 0.0f, kValueSourceNotFound},
    };
    for (const FloatCase& c : floats)
    {
        SCOPED_TRACE(c.what);
        uint64_t source = kValueSourceNotFound;
        EXPECT_EQ(LookupFloatPropertyValue(&m_Draw, &m_Global, c.id, source), c.value);
        EXPECT_EQ(source, c.source);
    }

    uint64_t source = kValueSourceNotFound;
    EXPECT_EQ(LookupVectorPropertyValue(&m_Draw, &m_Global, ID("_Both"), source), (Vector4f{1, 2, 3, 4}));
    EXPECT_EQ(source, Source(kValueFromDrawSheet, drawVector));
    // A null draw sheet is passed over and the global value answers. The check below shifts the
    // position away and compares the kind alone.
    EXPECT_EQ(LookupVectorPropertyValue(nullptr, &m_Global, ID("_Both"), source), (Vector4f{5, 6, 7, 8}));
    EXPECT_EQ(source >> 32, kValueFromGlobalSheet);
    EXPECT_EQ(LookupVectorPropertyValue(&m_Draw, &m_Global, ID("_Nowhere"), source), Vector4f());
    // The variable still held the global source from the call before, so this also shows that a
    // miss overwrites it.
    EXPECT_EQ(source, kValueSourceNotFound);

    const Matrix4x4f identity;
    EXPECT_EQ(LookupMatrixPropertyValue(&m_Draw, &m_Global, -1, source).m_Data[0], 1.0f);
    // A matrix that is not found reads as identity, not as zeros; 64 bytes are its 16 floats.
    EXPECT_EQ(
        std::memcmp(LookupMatrixPropertyValue(&m_Draw, &m_Global, -1, source).m_Data, identity.m_Data, 64),
        0);
    EXPECT_EQ(source, 0x3FFFFFFFFull);
    EXPECT_EQ(LookupMatrixPropertyValue(&m_Draw, &m_Global, ID("_Both"), source).m_Data[0], 3.0f);
    EXPECT_EQ(source, Source(kValueFromGlobalSheet, globalMatrix));
    EXPECT_EQ(LookupMatrixPropertyValue(&m_Draw, &m_Global, ID("orvel_MatrixV"), source).m_Data[12], 5.0f);
    EXPECT_EQ(source, Source(kValueFromBuiltin, kShaderMatView));
    EXPECT_EQ(std::memcmp(LookupMatrixPropertyValue(&m_Draw, &m_Global, ID("_Nowhere"), source).m_Data,
                          identity.m_Data, 64),
              0);
}

TEST_F(ShaderParameterLookupTest, TexturesMatchTheirDimensionOrFallToTheirDefault)
{
    BuiltinShaderParamValues& builtins = m_Device.Device().GetBuiltinParamValues();
    builtins.SetTexture(0, {TextureID(77), 0, kTexDim2D, -1}); // "white"
    SetTexture(m_Draw, "_MainTex", 5, kTexDim2D);
    SetTexture(m_Draw, "_Unbound", 0, kTexDim2D, "white");
    SetTexture(m_Draw, "_Cube", 6, kTexDimCube);
    // The global sheet has a cube under this name too, but without a texture, so a 2D request
    // finds nothing usable in either sheet.
    SetTexture(m_Global, "_Cube", 0, kTexDimCube);
    SetTexture(m_Global, "_GlobalTex", 8, kTexDim2D);
    SetTexture(m_Draw, "_UnboundBlack", 0, kTexDim2D, "black"); // "black" is not bound
    const uint32_t mainTex = uint32_t(m_Draw.FindTexture(FastPropertyName{ID("_MainTex")}));
    const uint32_t globalTex = uint32_t(m_Global.FindTexture(FastPropertyName{ID("_GlobalTex")}));
    const uint32_t cube = uint32_t(m_Draw.FindTexture(FastPropertyName{ID("_Cube")}));

    struct Case
    {
        const char* what;
        const char* name;
        int32_t dimension;
        int32_t texture;
        uint64_t source;
    };
    // An unbound property goes on to its named default: "_Unbound" leads to "white", held by
    // built-in 0 as texture 77, and the source names the built-in instead of the sheet.
    // "_UnboundBlack" leads to a name with nothing bound, so it ends on 900 and counts as not
    // found. The cube request for "white" gives 0, because 900 stands in for 2D alone.
    const Case cases[] = {
        {"bound in the draw's sheet", "_MainTex", kTexDim2D, 5, Source(kValueFromDrawSheet, mainTex)},
        {"any dimension accepts it", "_MainTex", kTexDimAny, 5, Source(kValueFromDrawSheet, mainTex)},
        {"unbound falls to its built-in default", "_Unbound", kTexDim2D, 77, Source(kValueFromBuiltin, 0)},
        {"a cube for a 2D request is skipped", "_Cube", kTexDim2D, 900, kValueSourceNotFound},
        {"a cube for a cube request", "_Cube", kTexDimCube, 6, Source(kValueFromDrawSheet, cube)},
        {"from the global sheet", "_GlobalTex", kTexDim2D, 8, Source(kValueFromGlobalSheet, globalTex)},
        {"a built-in name", "white", kTexDim2D, 77, Source(kValueFromBuiltin, 0)},
        {"a built-in of another dimension", "white", kTexDimCube, 0, kValueSourceNotFound},
        {"a default that is not bound", "_UnboundBlack", kTexDim2D, 900, kValueSourceNotFound},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        uint64_t source = kValueSourceNotFound;
        const TexturePropertyEntry entry =
            LookupTexturePropertyValue(&m_Draw, &m_Global, ID(c.name), c.dimension, source);
        EXPECT_EQ(entry.textureID, c.texture);
        EXPECT_EQ(source, c.source);
        // Even on a miss the entry carries the requested dimension, from which a later binding can
        // pick the matching default.
        if (c.source == kValueSourceNotFound)
        {
            EXPECT_EQ(entry.dimension, c.dimension);
        }
    }

    // The entry has a dimension but no texture, the case where the binding must supply the default
    // itself. Once it holds 12, that texture takes precedence.
    TexturePropertyEntry unbound;
    unbound.dimension = kTexDim2D;
    const GfxTextureBinding binding = MakeTextureBinding(unbound, 3, 1);
    EXPECT_EQ(binding.textureUnit, 3);
    EXPECT_EQ(binding.samplerBinding, 1);
    EXPECT_EQ(binding.texture, TextureID(900)) << "no texture binds the default of the dimension";
    unbound.textureID = 12;
    EXPECT_EQ(MakeTextureBinding(unbound, 0, -1).texture, TextureID(12));
}

TEST_F(ShaderParameterLookupTest, WithoutADeviceNothingBuiltInIsFound)
{
    // The current device is global, so it is put back before the test ends and the fixture takes
    // its own device down. The checks in between do not stop the test, so that line is always
    // reached.
    GfxDevice* device = PeekGfxDevice();
    SetGfxDevice(nullptr);
    uint64_t source = kValueSourceNotFound;
    EXPECT_EQ(LookupFloatPropertyValue(&m_Draw, &m_Global, ID("_Time"), source), 0.0f);
    EXPECT_EQ(source, kValueSourceNotFound);
    // The default texture is kept apart from the device's built-ins, so 900 is still given.
    EXPECT_EQ(LookupTexturePropertyValue(&m_Draw, &m_Global, ID("white"), kTexDim2D, source).textureID, 900);
    EXPECT_EQ(source, kValueSourceNotFound);
    // Has no value to check: the call only has to return when there is no device to write to.
    SetShaderTimeParams(1.0f);
    SetGfxDevice(device);
}

TEST_F(ShaderParameterLookupTest, BuffersWithoutAHandleAreMissing)
{
    uint64_t source = kValueSourceNotFound;
    // A missing buffer is the handle 0. An ID of -1 reports the same source as it does for floats
    // and matrices, and a null global sheet is accepted when the draw's sheet has no such name.
    EXPECT_EQ(LookupBufferPropertyValue(&m_Draw, &m_Global, -1, source), 0u);
    EXPECT_EQ(source, 0x3FFFFFFFFull);
    EXPECT_EQ(LookupBufferPropertyValue(&m_Draw, nullptr, ID("_Data"), source), 0u);
    EXPECT_EQ(source, kValueSourceNotFound);
}

TEST_F(ShaderParameterLookupTest, TimeParametersAreWrittenIntoTheBuiltins)
{
    // At time 8 the _Time vector is 8/20, 8, 16 and 24. The sine's x uses an eighth of the time,
    // hence sin(1), and its w the full time; the cosine's y uses a quarter, hence cos(2). _PiTime
    // wraps the time, and 8 less two pi is 1.7168146.
    SetShaderTimeParams(8.0f);
    const BuiltinShaderParamValues& builtins = m_Device.Device().GetBuiltinParamValues();
    // Finds the index by name on each call, so the test depends on the names and not on the layout
    // of the built-ins.
    const auto vector = [&](const char* name)
    {
        int32_t index = -1;
        EXPECT_TRUE(FindBuiltinVector(name, &index)) << name;
        return builtins.GetVector(index);
    };
    EXPECT_EQ(vector("_Time"), (Vector4f{0.4f, 8.0f, 16.0f, 24.0f}));
    EXPECT_FLOAT_EQ(vector("_SinTime").x, std::sin(1.0f));
    EXPECT_FLOAT_EQ(vector("_SinTime").w, std::sin(8.0f));
    EXPECT_FLOAT_EQ(vector("_CosTime").y, std::cos(2.0f));
    EXPECT_FLOAT_EQ(vector("_PiTime").x, 1.7168146f);
    // Without a time manager the delta times read zero and are clamped up.
    EXPECT_EQ(vector("orvel_DeltaTime"), (Vector4f{0.005f, 200.0f, 0.005f, 200.0f}));
    EXPECT_EQ(vector("orvel_ColorSpaceGrey"), (Vector4f{0.5f, 0.5f, 0.5f, 0.5f})) << "gamma space";
    EXPECT_EQ(vector("orvel_ColorSpaceLuminance"), (Vector4f{0.22f, 0.707f, 0.071f, 0.0f}));
    EXPECT_FLOAT_EQ(vector("orvel_ColorSpaceDielectricSpec").w, 1.0f - 0.2209163f);
}
} // namespace
