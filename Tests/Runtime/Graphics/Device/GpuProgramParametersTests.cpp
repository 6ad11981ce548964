/*
 * Checks how GpuProgramParameters turns property sheets and built-in values into the flat byte
 * buffer a device reads, and how the buffer's texture section is then bound. Tests build the
 * expected bytes by hand with Expected and compare them whole, so any change of order, size or end
 * mark shows. PrepareValues looks through all sources and lists, as patches, the places it filled
 * from somewhere other than the draw's sheet; WriteSheetValues writes only what one sheet holds.
 * Smaller tests cover array names and ChannelAssigns, and the last one walks through the order in
 * which texture sources are tried.
 */
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/Graphics/Device/ChannelAssigns.h"
#include "Runtime/Graphics/Device/GpuProgramParameters.h"
#include "Runtime/Graphics/Device/Recording/GfxLog.h"
#include "Runtime/Graphics/Device/Recording/RecordingGfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/BuiltinDefaultTextures.h"
#include "Runtime/Graphics/DeviceSupport/ShaderPropertySheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
FastPropertyName Name(const char* text)
{
    return FastPropertyName{PropertyNameToID(text)};
}

// The flat buffer a test expects, written the way the device reads it.
struct Expected
{
    std::vector<uint8_t> bytes;
    // Where the buffer is taken to start. It must equal the offset handed to PrepareValues,
    // because patch offsets include it.
    uint64_t base = 0;

    void Int(int32_t value) { Raw(&value, 4); }
    // Answers the byte offset of the value, counted from base.
    uint64_t Floats(std::vector<float> values)
    {
        const uint64_t at = base + bytes.size();
        Raw(values.data(), values.size() * 4);
        return at;
    }
    // Writes the 12 bytes of one texture binding and answers the offset of its first field, the
    // one a texture patch refers to.
    uint64_t Binding(int32_t unit, int32_t sampler, int32_t texture)
    {
        const uint64_t at = base + bytes.size();
        Int(unit);
        Int(sampler);
        Int(texture);
        return at;
    }
    void Raw(const void* data, size_t size)
    {
        const auto* p = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + size);
    }
};

std::vector<float> Sequence(float first, int count)
{
    std::vector<float> values;
    for (int i = 0; i < count; ++i)
        values.push_back(first + float(i));
    return values;
}

// A material-like sheet read back in place from its flat form, a global
// sheet, a built-in block and a program reading from all of them.
class GpuProgramParametersTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { ExecuteInitializations(); }

    void SetUp() override
    {
        source.SetFloat(Name("_Gloss"), 0.75f, false);
        source.SetVector(Name("_Color"), {0.1f, 0.2f, 0.3f, 0.4f}, true);
        Matrix4x4f matrix;
        for (int i = 0; i < 16; ++i)
            matrix.m_Data[i] = float(i + 1);
        source.SetMatrix(Name("_Arr"), matrix);
        source.SetTextureIDWithSize(Name("_MainTex"), TextureID(5), 4, 4, 0.25f, 0.25f);
        source.ComputeHash();
        flat.resize(source.GetSerializedSize());
        source.Serialize(flat.data());
        // The asserting form stops the test here, since every later expectation relies on this
        // sheet.
        ASSERT_TRUE(local.Deserialize(flat.data(), flat.size()));

        global.SetVector(Name("_GlobalVec"), {7, 8, 9, 10}, false);
        builtins.SetVector(Name("_Time").BuiltinIndex(), {1, 2, 3, 4});
        // Shared by the whole process, not owned by the fixture, so TearDown has to put it back or
        // later tests would find texture 77.
        SetBuiltinDefaultTexture(kTexDimCube, TextureID(77));

        params.AddVectorParam(0, 0, 4, "_Color", -1, &names);
        params.AddVectorParam(1, 0, 1, "_Gloss", -1, &names);
        // The returned parameter can still be edited, which is how the array size gets set.
        params.AddVectorParam(2, 0, 4, "_Arr", -1, &names)->arraySize = 3;
        params.AddVectorParam(3, 0, 4, "_GlobalVec", -1, &names);
        params.AddVectorParam(4, 0, 4, "_Time", -1, &names);
        params.AddVectorParam(5, 0, 4, "_Nowhere", -1, &names);
        // A built-in per-object matrix is kept in a list of its own, so no value parameter comes
        // back. It is found later through GetPerObjectMatrices, with location 9, and its name is
        // not collected.
        EXPECT_EQ(params.AddMatrixParam(9, 0, 4, 4, GetBuiltinPerObjectMatrixName(0), -1, &names), nullptr);
        const int32_t cb = params.AddConstantBuffer("PerMaterial", 32);
        params.AddVectorParam(16, 0, 4, "_CBVec", cb, &names);
        params.AddTextureParam(0, -1, "_MainTex", kTexDim2D, &names);
        // No sheet has this texture, so the cube default set above must stand in for it.
        params.AddTextureParam(1, 3, "_Missing", kTexDimCube, &names);
    }
    void TearDown() override { SetBuiltinDefaultTexture(kTexDimCube, TextureID()); }

    ShaderPropertySheet source{kMemMaterial};
    // Must outlive the sheet called local, which reads from these bytes in place. It is therefore
    // declared first, and it must not be resized after Deserialize.
    std::vector<uint8_t> flat;
    ShaderPropertySheet local{kMemMaterial};
    ShaderPropertySheet global{kMemShader};
    BuiltinShaderParamValues builtins;
    GpuProgramParameters params;
    std::vector<int32_t> names;
};

TEST_F(GpuProgramParametersTest, PrepareValuesWritesEverySourceByteForByte)
{
    // Layout of the buffer: each value is a leading integer followed by its floats, and -1 closes
    // the list. The constant buffer has a list of its own, also closed by -1. Then come the number
    // of textures, their bindings and a last -1.
    Expected expected;
    expected.base = 100;
    expected.Int(0);
    expected.Floats({0.1f, 0.2f, 0.3f, 0.4f}); // no player settings: stored as given
    expected.Int(1);
    // A single float still takes four, with zeros behind it, so its entry is as long as a
    // vector's.
    expected.Floats({0.75f, 0, 0, 0});
    expected.Int(2);
    // The sheet's value is written whole: all 16 floats of the matrix, not the 12 that three
    // vectors of 4 would take.
    expected.Floats(Sequence(1, 16));
    expected.Int(3);
    // Worked out: entries of 20, 20 and 68 bytes and the leading integer of 4 come before it,
    // which makes 112, or 212 with the base of 100.
    const uint64_t globalAt = expected.Floats({7, 8, 9, 10});
    expected.Int(4);
    const uint64_t builtinAt = expected.Floats({1, 2, 3, 4});
    expected.Int(5);
    const uint64_t missingAt = expected.Floats({0, 0, 0, 0});
    expected.Int(-1);
    expected.Int(0); // the constant buffer's value, found nowhere
    // The leading 0 is not the location 16 this parameter was added with.
    const uint64_t cbAt = expected.Floats({0, 0, 0, 0});
    expected.Int(-1);
    expected.Int(2);
    expected.Binding(0, -1, 5);
    const uint64_t textureAt = expected.Binding(1, 3, 77);
    expected.Int(-1);

    // The first pass also seals the parameters, and the second starts from sealed ones. Both must
    // give the same bytes and patches.
    for (int pass = 0; pass < 2; ++pass)
    {
        SCOPED_TRACE(pass);
        std::vector<uint8_t> buffer;
        ValuePatchLists patches;
        bool missing = false;
        params.PrepareValues(&local, &global, builtins, buffer, 100, &patches, &missing);
        EXPECT_EQ(params.GetStatus(), GpuProgramParameters::kSealed);
        EXPECT_EQ(buffer, expected.bytes);
        // Set because _Nowhere, _CBVec and _Missing have no value in any source; they were filled
        // with zeros or the default texture.
        EXPECT_TRUE(missing);

        // Values from the draw's sheet get no patch. The four are the global vector, the built-in
        // one and the two found nowhere, in buffer order, with -1 as the source of the last two.
        ASSERT_EQ(patches.vectors.size(), 4u);
        const int32_t expectedSources[] = {global.FindVector(Name("_GlobalVec")),
                                           Name("_Time").BuiltinIndex(), -1, -1};
        const uint64_t expectedOffsets[] = {globalAt, builtinAt, missingAt, cbAt};
        for (size_t i = 0; i < 4; ++i)
        {
            EXPECT_EQ(patches.vectors[i].sourceIndex, expectedSources[i]) << i;
            EXPECT_EQ(patches.vectors[i].byteOffset, expectedOffsets[i]) << i;
        }
        // The only single float, _Gloss, came from the draw's sheet.
        EXPECT_TRUE(patches.floats.empty());
        ASSERT_EQ(patches.textures.size(), 1u);
        EXPECT_EQ(patches.textures[0].nameID, Name("_Missing").index);
        EXPECT_EQ(patches.textures[0].byteOffset, textureAt);
        EXPECT_EQ(patches.textures[0].textureUnit, 1);
        EXPECT_EQ(patches.textures[0].samplerBinding, 3);
    }
    EXPECT_EQ(params.GetPerObjectMatrices().params[0].location, 9);
    EXPECT_EQ(params.GetValueParams().size(), 6u);
    // Built-in names are not collected; every other name is.
    EXPECT_EQ(names.size(), 8u);
    EXPECT_EQ(std::count(names.begin(), names.end(), Name("_Time").index), 0);
}

TEST_F(GpuProgramParametersTest, SealingSortsTheNameLookupAndAddingReseals)
{
    params.SealParams();
    const std::vector<uint64_t>& lookup = params.GetNameLookup();
    // The six value parameters, the built-in _Time among them, and the one in the constant buffer.
    // Textures and the per-object matrix are not in this lookup. The lower 32 bits of a key hold
    // the name and are what it is sorted by; the upper 32 say where the parameter is.
    ASSERT_EQ(lookup.size(), 7u);
    for (size_t i = 1; i < lookup.size(); ++i)
        EXPECT_LE(uint32_t(lookup[i - 1]), uint32_t(lookup[i]));
    const auto cbKey =
        std::find_if(lookup.begin(), lookup.end(),
                     [](uint64_t key) { return int32_t(uint32_t(key)) == Name("_CBVec").index; });
    ASSERT_NE(cbKey, lookup.end());
    EXPECT_EQ(*cbKey >> 32, 0u); // buffer 0, parameter 0
    const auto colorKey =
        std::find_if(lookup.begin(), lookup.end(),
                     [](uint64_t key) { return int32_t(uint32_t(key)) == Name("_Color").index; });
    // A parameter outside any constant buffer has 0xFFFF where the buffer's number would be.
    EXPECT_EQ(*colorKey >> 32, 0xFFFFu);

    // Adding to sealed parameters marks them as changed, and the next write seals them again, so
    // the caller needs no SealParams of its own. Passing null for the name list just means that no
    // names are collected.
    params.AddVectorParam(6, 0, 4, "_Late", -1, nullptr);
    EXPECT_EQ(params.GetStatus(), GpuProgramParameters::kChanged);
    std::vector<uint8_t> buffer;
    params.WriteSheetValues(local, buffer);
    EXPECT_EQ(params.GetStatus(), GpuProgramParameters::kSealed);
    EXPECT_EQ(params.GetNameLookup().size(), 8u);
    EXPECT_EQ(params.AddVectorParam(0, 0, 4, "_X", 5, nullptr), nullptr); // no such buffer
}

TEST_F(GpuProgramParametersTest, WriteSheetValuesWritesOnlyWhatTheSheetHolds)
{
    struct Case
    {
        const char* what;
        const ShaderPropertySheet* sheet;
        std::vector<uint8_t> expected;
    };
    // The same layout as in PrepareValues, but what the sheet lacks is left out instead of being
    // filled with zeros or defaults. Three values remain, the constant buffer's list is empty, and
    // the texture count falls from 2 to 1.
    Expected own;
    own.Int(0);
    own.Floats({0.1f, 0.2f, 0.3f, 0.4f});
    own.Int(1);
    own.Floats({0.75f, 0, 0, 0});
    own.Int(2);
    own.Floats(Sequence(1, 16));
    own.Int(-1);
    own.Int(-1);
    own.Int(1);
    own.Binding(0, -1, 5);
    own.Int(-1);
    Expected unrelated;
    // A sheet with nothing to offer still writes the frame of the layout: the end of the values,
    // the end of the constant buffer, a texture count of 0 and the last -1.
    for (int32_t value : {-1, -1, 0, -1})
        unrelated.Int(value);
    ShaderPropertySheet other(kMemMaterial);
    other.SetVector(Name("_Other"), {1, 1, 1, 1}, false);
    // A float can't serve a parameter of four components, so the match by name alone must not be
    // written.
    other.SetFloat(Name("_Color"), 1.0f, false); // the name, but of another kind
    ShaderPropertySheet wrongDimension(kMemMaterial);
    // The parameter wants a cube. No default texture is put in its place here, unlike in
    // PrepareValues.
    wrongDimension.SetTextureID(Name("_Missing"), TextureID(4), kTexDim2D);
    const Case cases[] = {
        {"the draw's sheet", &local, own.bytes},
        {"an unrelated sheet", &other, unrelated.bytes},
        {"a texture of the wrong dimension", &wrongDimension, unrelated.bytes},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> buffer = {0xAB}; // appended after what is there
        params.WriteSheetValues(*c.sheet, buffer);
        ASSERT_FALSE(buffer.empty());
        EXPECT_EQ(buffer[0], 0xAB) << c.what;
        EXPECT_EQ(std::vector<uint8_t>(buffer.begin() + 1, buffer.end()), c.expected) << c.what;
    }
}

TEST_F(GpuProgramParametersTest, TextureSectionsBindOnTheDevice)
{
    GfxLogWriter log;
    RecordingGfxDevice::Options options;
    options.log = &log;
    RecordingGfxDevice device(options);
    std::vector<uint8_t> buffer;
    // Both the patch lists and the missing flag are optional and may be null.
    params.PrepareValues(&local, &global, builtins, buffer, 0, nullptr, nullptr);
    // Found from the end: 4 bytes for the last -1, two bindings, and 4 bytes for the count in
    // front of them, so this points at the count. ApplyTextureBindings answers the position after
    // the last binding, where the -1 is.
    const uint8_t* section = buffer.data() + buffer.size() - 4 - 4 - 2 * sizeof(GfxTextureBinding);
    EXPECT_EQ(ApplyTextureBindings(section, device, 1), buffer.data() + buffer.size() - 4);
    const int32_t none = 0;
    // With a count of 0 it steps over the count alone and makes no device call, which is why the
    // log below has a single line.
    EXPECT_EQ(ApplyTextureBindings(reinterpret_cast<const uint8_t*>(&none), device, 1),
              reinterpret_cast<const uint8_t*>(&none) + 4);
    std::string text, error;
    ASSERT_TRUE(GfxLogToText(log.GetBytes(), text, error)) << error;
    // Stage 1, two bindings: the sheet's texture, then the cube default for the missing one.
    EXPECT_EQ(text, "SetTextures 1 2 0 -1 texture#0 1 3 texture#1\n");
}

TEST(GpuProgramParameterNames, ArrayNames)
{
    struct Case
    {
        const char* name;
        int32_t arraySize;
        bool isArray;
        bool endsWithZero;
    };
    const Case cases[] = {
        {"_Lights[0]", 1, true, true}, {"_Lights[0", 1, false, false}, {"_Lights[0", 4, true, false},
        {"[0]", 1, false, false},      {"a[0]", 1, true, true},        {"_Plain", 2, true, false},
    };
    for (const Case& c : cases)
    {
        // Starts as the opposite of what is expected, so the check fails if the function leaves it
        // unwritten in any case. A name is an array's if it ends in "[0]" with something in front,
        // or if the size is above 1, whatever the name looks like.
        bool endsWithZero = !c.endsWithZero;
        EXPECT_EQ(IsArrayParamName(c.name, uint32_t(std::strlen(c.name)), c.arraySize, &endsWithZero),
                  c.isArray)
            << c.name;
        EXPECT_EQ(endsWithZero, c.endsWithZero) << c.name;
    }
}

TEST(ChannelAssignsTest, BindingSetsTheMapAndBothMasks)
{
    ChannelAssigns channels;
    EXPECT_EQ(channels.GetSourceMask(), 0u);
    EXPECT_EQ(channels.GetChannel(0), -1);
    // The first argument is the channel and the second the source component. GetChannel goes from
    // component to channel, so component 2 answers 3. A component of -1 marks only the target
    // mask.
    channels.Bind(3, 2);
    channels.Bind(5, -1);
    channels.Bind(6, 28); // no such component: the channel only
    EXPECT_EQ(channels.GetChannel(2), 3);
    EXPECT_EQ(channels.GetSourceMask(), 1u << 2);
    // 8 + 32 + 64 = 104: every bound channel counts, even those without a usable component, while
    // the source mask has just bit 2.
    EXPECT_EQ(channels.GetTargetMask(), (1u << 3) | (1u << 5) | (1u << 6));
    EXPECT_EQ(channels.GetChannel(28), -1);
}
} // namespace

// Where one texture parameter's binding comes from, across the draw's sheet,
// the global sheet (each entry falling back to the built-in it names as its
// default), the built-in block and the default texture of the dimension.
TEST(GpuProgramTextureSources, EachSourceInTurn)
{
    // This test doesn't use the fixture above, so it has to run the initializations itself.
    ExecuteInitializations();
    constexpr uint32_t kTag = FastPropertyName::kBuiltinTextureTag;
    // The values double as indices into the array of sheets in the loop below.
    enum Sheet
    {
        kNone,
        kLocal,
        kGlobal
    };
    struct Case
    {
        const char* what;
        const char* param;
        int32_t dimension;
        // The property "_Tex" in one sheet: bound ID and dimension, default built-in.
        Sheet boundIn;
        int32_t boundID, boundDimension;
        Sheet defaultIn;
        const char* defaultName;
        // One more "_Tex" in the global sheet when non-zero (2D).
        int32_t globalID;
        int32_t expectedTexture;
        // Patch source: kGlobal's offset, a built-in tag, -1; no patch when 0 and from the draw's sheet.
        int64_t expectedPatch;
        bool missing;
    };
    // Built-ins: white 11 (2D), black 13 (2D), blackCube 12 (cube), _DitherMaskLOD 14 (3D); red none.
    // The default texture of 2D is 70, of 3D 71.
    const int64_t kGlobalPatch = -2;
    const int64_t kNoPatch = 0;
    // The order the rows establish: the draw's sheet with a texture of fitting dimension, that
    // entry's default built-in, the global sheet in the same two steps, a built-in with the
    // parameter's own name, and last the default texture, the only outcome reported as missing. A
    // source of the wrong dimension is passed over. For example, blackCube is a cube, so a 2D
    // parameter skips it, finds no global entry and ends with 70 and patch source -1.
    const Case cases[] = {
        {"the draw's sheet", "_Tex", 2, kLocal, 5, 2, kNone, nullptr, 0, 5, kNoPatch, false},
        {"any dimension takes a cube", "_Tex", 5, kLocal, 5, 4, kNone, nullptr, 0, 5, kNoPatch, false},
        {"another dimension falls to the global", "_Tex", 2, kLocal, 5, 4, kNone, nullptr, 6, 6, kGlobalPatch,
         false},
        {"an empty entry takes its default built-in", "_Tex", 2, kNone, 0, 0, kLocal, "white", 6, 11,
         kTag | 0, false},
        {"a default of another dimension is passed over", "_Tex", 2, kNone, 0, 0, kLocal, "blackCube", 0, 70,
         -1, true},
        {"an unbound default built-in falls to the global", "_Tex", 2, kNone, 0, 0, kLocal, "red", 6, 6,
         kGlobalPatch, false},
        {"the global entry's default built-in", "_Tex", 2, kNone, 0, 0, kGlobal, "black", 0, 13, kTag | 1,
         false},
        {"a built-in name", "_DitherMaskLOD", 3, kNone, 0, 0, kNone, nullptr, 0, 14, kTag | 15, false},
        {"a built-in name of another dimension", "_DitherMaskLOD", 2, kNone, 0, 0, kNone, nullptr, 0, 70, -1,
         true},
        {"nothing anywhere", "_Tex", 3, kNone, 0, 0, kNone, nullptr, 0, 71, -1, true},
    };
    BuiltinShaderParamValues builtins;
    const auto setBuiltin = [&](const char* name, int32_t id, int32_t dimension)
    {
        BuiltinTextureValue value;
        value.texture = TextureID(id);
        value.dimension = dimension;
        builtins.SetTexture(Name(name).BuiltinIndex(), value);
    };
    setBuiltin("white", 11, 2);
    setBuiltin("black", 13, 2);
    setBuiltin("blackCube", 12, 4);
    setBuiltin("_DitherMaskLOD", 14, 3);
    SetBuiltinDefaultTexture(kTexDim2D, TextureID(70));
    SetBuiltinDefaultTexture(kTexDim3D, TextureID(71));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // New sheets for each row, so nothing bound for one case can answer for another. The null
        // in front stands for kNone and is never used, as both uses test for it first.
        ShaderPropertySheet local(kMemMaterial), global(kMemShader);
        ShaderPropertySheet* sheets[] = {nullptr, &local, &global};
        if (c.boundIn != kNone)
            sheets[c.boundIn]->SetTextureID(Name("_Tex"), TextureID(c.boundID), c.boundDimension);
        if (c.defaultIn != kNone)
        {
            TexturePropertyDescription description;
            description.defaultTexture = Name(c.defaultName);
            // Adds an entry that names a default but has no texture bound, the state in which the
            // default built-in is tried.
            sheets[c.defaultIn]->AddTextureProperty(Name("_Tex"), &description);
        }
        if (c.globalID != 0)
            global.SetTextureID(Name("_Tex"), TextureID(c.globalID), kTexDim2D);
        GpuProgramParameters params;
        params.AddTextureParam(2, 7, c.param, c.dimension, nullptr);
        std::vector<uint8_t> buffer;
        ValuePatchLists patches;
        bool missing = false;
        params.PrepareValues(&local, &global, builtins, buffer, 0, &patches, &missing);

        Expected expected;
        // Closes the empty list of values. No constant buffer was added, so the texture count
        // follows at once and the binding starts at byte 8.
        expected.Int(-1);
        expected.Int(1);
        const uint64_t bindingAt = expected.Binding(2, 7, c.expectedTexture);
        expected.Int(-1);
        EXPECT_EQ(buffer, expected.bytes);
        EXPECT_EQ(missing, c.missing);
        if (c.expectedPatch == kNoPatch)
        {
            EXPECT_TRUE(patches.textures.empty());
            continue;
        }
        ASSERT_EQ(patches.textures.size(), 1u);
        const ValuePatch& patch = patches.textures[0];
        // The global sheet's index is known only after the sheet has been filled, so the table
        // holds a placeholder of -2 that is replaced here by the real one. The table is 64 bits
        // wide to hold the unsigned tags, and the comparison narrows them to the patch's signed 32
        // bits.
        const int64_t source =
            c.expectedPatch == kGlobalPatch ? global.FindTexture(Name("_Tex")) : c.expectedPatch;
        EXPECT_EQ(patch.sourceIndex, int32_t(source));
        EXPECT_EQ(patch.nameID, Name(c.param).index);
        EXPECT_EQ(patch.byteOffset, bindingAt);
        EXPECT_EQ(patch.textureUnit, 2);
        EXPECT_EQ(patch.samplerBinding, 7);
    }
    // These defaults are shared by the whole process and would otherwise reach tests that run
    // later.
    SetBuiltinDefaultTexture(kTexDim2D, TextureID());
    SetBuiltinDefaultTexture(kTexDim3D, TextureID());
}
