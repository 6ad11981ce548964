/*
 * Tests ShaderPropertySheet, which keeps shader values as lists of names, offsets and flags beside
 * one block of data, and the ShaderPassContext that holds such a sheet. The fixture sets up a
 * linear project on an sRGB device, because the stored form of a colour depends on the active
 * colour space. Tests write through the setters and then read raw bytes at the offset a Find call
 * returned. Others flatten a sheet, read it back with Deserialize, which works directly in the
 * caller's buffer, and damage single fields of that flat form.
 */
#include "Tests/Runtime/Graphics/Device/ScopedTestDevice.h"
#include "Tests/Runtime/Player/Settings/SettingsTestSupport.h"

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Core/Utilities/MurmurHash2.h"
#include "Runtime/Graphics/DeviceSupport/ColorSpace.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Graphics/DeviceSupport/ShaderPropertySheet.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Shaders/ShaderPassContext.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

namespace
{
// Reports a device width of twice its data width, so that the stored size vector shows which of
// the two widths a setter used.
class TestTexture : public Texture
{
public:
    TestTexture(int32_t dimension, int32_t width, int32_t height)
        : Texture(kMemBaseObject, kCreationModeNormal), m_Dimension(dimension), m_Width(width),
          m_Height(height)
    {
        SetTexelSize(1.0f / float(width), 1.0f / float(height));
    }
    int32_t GetDimension() const override { return m_Dimension; }
    int32_t GetDataWidth() const override { return m_Width; }
    int32_t GetDataHeight() const override { return m_Height; }
    int32_t GetGLWidth() const override { return m_Width * 2; } // padded on the device
    void UnloadFromGfxDevice(bool) override {}
    void UploadToGfxDevice() override {}

private:
    int32_t m_Dimension, m_Width, m_Height;
};

FastPropertyName Name(const char* text)
{
    return FastPropertyName{PropertyNameToID(text)};
}

// The stored floats of a value, as the device will read them.
std::vector<float> Stored(const ShaderPropertySheet& sheet, int32_t offset, int count)
{
    std::vector<float> values(static_cast<size_t>(count));
    // The offset is used unchecked, so the property must exist: a -1 from a Find call must not
    // reach this line.
    std::memcpy(values.data(), sheet.GetValueData(offset), size_t(count) * 4);
    return values;
}

TexturePropertyEntry EntryOf(const ShaderPropertySheet& sheet, FastPropertyName name)
{
    // The entry is a copy. Its companion offsets can still be used after values change, but a
    // companion made later shows up just in a newly read entry.
    TexturePropertyEntry entry;
    std::memcpy(&entry, sheet.GetValueData(sheet.FindTexture(name)), sizeof(entry));
    return entry;
}

std::vector<uint8_t> Flatten(const ShaderPropertySheet& sheet)
{
    // Serialize is given no size, so the buffer has to be sized by GetSerializedSize beforehand.
    std::vector<uint8_t> bytes(sheet.GetSerializedSize());
    sheet.Serialize(bytes.data());
    return bytes;
}

// A project rendering in linear space on an sRGB device, with a test device
// handing out texture IDs and logged messages recorded.
class ShaderPropertySheetTest : public SettingsTest
{
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        PlayerSettings* settings = Produce<PlayerSettings>();
        settings->m_ActiveColorSpace = kLinearColorSpace;
        GetManagerTable().SetManager(kPlayerSettingsSlot, settings);
        // This flag is process-wide, so TearDown has to take it back or later tests would convert
        // colours as well.
        GetGraphicsCaps().hasSRGBReadWrite = true;
    }
    void TearDown() override
    {
        GetGraphicsCaps().hasSRGBReadWrite = false;
        // The slot is emptied before the base class cleans up, so the settings cannot be found
        // through it afterwards.
        GetManagerTable().SetManager(kPlayerSettingsSlot, nullptr);
        SettingsTest::TearDown();
    }

    // Members are built before SetUp and destroyed after TearDown, so the device is there for the
    // whole test.
    ScopedTestDevice m_Device{kGfxRendererNone};
    ShaderPropertySheet m_Sheet{kMemMaterial};
};

TEST_F(ShaderPropertySheetTest, Cases)
{
    const FastPropertyName color = Name("_Color");
    const FastPropertyName mainTex = Name("_MainTex");
    struct Case
    {
        const char* what;
        std::function<void(ShaderPropertySheet&)> check;
    };
    const Case cases[] = {
        {"an empty sheet hashes to 0 and flattens to 28 bytes",
         [](ShaderPropertySheet& sheet)
         {
             EXPECT_EQ(sheet.ComputeHash(), 0u);
             // A header of 24 bytes followed by the 4-byte hash, with no properties or data in
             // between.
             EXPECT_EQ(Flatten(sheet).size(), 28u);
         }},
        {"colour floats are stored linear and read back in gamma space",
         [&](ShaderPropertySheet& sheet)
         {
             const float inputs[] = {0.5f, 1.0f, 2.0f, 0.0f};
             // 0.5 follows the sRGB curve, ((0.5 + 0.055) / 1.055) ^ 2.4 = 0.214. Above 1 a plain
             // power of 2.2 takes over, so 2 is stored as about 4.59.
             const float stored[] = {0.21404114f, 1.0f, std::pow(2.0f, 2.2f), 0.0f};
             for (int i = 0; i < 4; ++i)
             {
                 sheet.SetFloat(color, inputs[i], true);
                 EXPECT_NEAR(Stored(sheet, sheet.FindFloat(color), 1)[0], stored[i], 1e-5f) << inputs[i];
                 EXPECT_NEAR(sheet.GetFloat(0), inputs[i], 1e-5f) << inputs[i];
             }
             sheet.SetFloat(color, 1.0f, true);
             // Compared exactly, without a tolerance: 1 must survive the conversion both ways with
             // no rounding error.
             EXPECT_EQ(Stored(sheet, 0, 1)[0], 1.0f);
             EXPECT_EQ(sheet.GetFloat(0), 1.0f);
         }},
        {"the colour flag sticks once set",
         [&](ShaderPropertySheet& sheet)
         {
             sheet.SetFloat(color, 0.25f, true);
             // Passing false does not remove the flag from an existing property, so 0.5 is still
             // converted to 0.214. The new property below has no flag and keeps 0.5 as given.
             sheet.SetFloat(color, 0.5f, false);
             EXPECT_NEAR(Stored(sheet, 0, 1)[0], 0.21404114f, 1e-5f);
             EXPECT_EQ(sheet.GetFlags(0), ShaderPropertySheet::kColorFlag);
             sheet.SetFloat(Name("_Plain"), 0.5f, false);
             EXPECT_EQ(Stored(sheet, sheet.FindFloat(Name("_Plain")), 1)[0], 0.5f);
         }},
        {"a colour's alpha is stored unchanged",
         [&](ShaderPropertySheet& sheet)
         {
             sheet.SetVector(color, {0.5f, 1.0f, 0.0f, 0.5f}, true);
             const std::vector<float> stored = Stored(sheet, sheet.FindVector(color), 4);
             EXPECT_NEAR(stored[0], 0.21404114f, 1e-5f);
             EXPECT_EQ(stored[1], 1.0f);
             EXPECT_EQ(stored[3], 0.5f);
             EXPECT_NEAR(sheet.GetVector(0).x, 0.5f, 1e-5f);
             EXPECT_EQ(sheet.GetVector(0).w, 0.5f);
         }},
        {"a component of a missing vector starts from the initial vector",
         [&](ShaderPropertySheet& sheet)
         {
             // The missing vector is first made from the initial one, and then component 2 is
             // replaced: x is 0.5 in linear form, z is the new 1, which is the same in both
             // spaces, and alpha keeps 0.5.
             sheet.SetVectorComponent(color, 2, {0.5f, 0.5f, 0.5f, 0.5f}, true, 1.0f);
             const std::vector<float> stored = Stored(sheet, sheet.FindVector(color), 4);
             EXPECT_NEAR(stored[0], 0.21404114f, 1e-5f);
             EXPECT_EQ(stored[2], 1.0f);
             EXPECT_EQ(stored[3], 0.5f);
             sheet.SetVectorComponent(color, 4, {}, false, 9.0f); // no such component
             EXPECT_EQ(sheet.GetPropertyCount(), 1);
         }},
        {"scales and offsets within 1e-6 of the identity are stored exactly",
         [&](ShaderPropertySheet& sheet)
         {
             sheet.SetTextureScaleOffset(mainTex, {1.0000005f, 0.9999995f}, {0.0000005f, -0.0000005f});
             const int32_t st = EntryOf(sheet, mainTex).scaleOffsetOffset;
             EXPECT_EQ(Stored(sheet, st, 4), (std::vector<float>{1, 1, 0, 0}));
             // Scale and offset are each judged as a pair. Here y is 2, so the scale is no
             // identity and x keeps its 1.0000005; the offset pair keeps its 0.5 too.
             sheet.SetTextureScaleOffset(mainTex, {1.0000005f, 2.0f}, {0.0f, 0.5f});
             EXPECT_EQ(Stored(sheet, st, 4), (std::vector<float>{1.0000005f, 2, 0, 0.5f}));
             // With y close to 1 the whole scale pair is within the limit, so x is rounded to 1
             // along with it although just y was set.
             sheet.SetTextureScaleOffsetComponent(mainTex, 1, 0.9999995f);
             EXPECT_EQ(Stored(sheet, st, 4), (std::vector<float>{1, 1, 0, 0.5f}));
         }},
        {"a 2D texture on a cubemap property is refused by message but kept",
         [&](ShaderPropertySheet& sheet)
         {
             const TexturePropertyDescription cube{kTexDimCube, Name("white")};
             sheet.AddTextureProperty(Name("_Cube"), &cube);
             // Assigning no texture does not count as a mismatch with the cubemap property, so
             // nothing is logged.
             sheet.SetTextureID(Name("_Cube"), TextureID(), kTexDimNone);
             EXPECT_TRUE(Log().empty());
             TestTexture texture(kTexDim2D, 4, 8);
             sheet.SetTexture(Name("_Cube"), &texture);
             EXPECT_EQ(Log(),
                       std::vector<std::string>{"Error assigning 2D texture to cubemap texture property "
                                                "'_Cube': Dimensions must match"});
             const TexturePropertyEntry entry = EntryOf(sheet, Name("_Cube"));
             // The message does not stop the assignment: the entry takes the texture's ID and
             // actual dimension, and the default name from the description stays.
             EXPECT_EQ(entry.textureID, texture.GetTextureID().m_ID);
             EXPECT_NE(entry.textureID, 0);
             EXPECT_EQ(entry.dimension, kTexDim2D);
             EXPECT_EQ(entry.defaultTextureName, Name("white").index);
         }},
        {"SetTexture makes the three companions first and fills them",
         [&](ShaderPropertySheet& sheet)
         {
             TestTexture texture(kTexDim2D, 4, 8);
             sheet.SetTexture(mainTex, &texture);
             ASSERT_EQ(sheet.GetPropertyCount(), 4);
             const char* companions[] = {"_MainTex_ST", "_MainTex_TexelSize", "_MainTex_HDR"};
             for (int i = 0; i < 3; ++i)
             {
                 EXPECT_EQ(sheet.GetName(sheet.GetKindBegin(ShaderPropertySheet::kVector) + i),
                           Name(companions[i]));
                 // The companions are vectors of 16 bytes at 0, 16 and 32. The texture entry at 48
                 // follows them, which shows that it was added last.
                 EXPECT_EQ(sheet.GetOffset(i), 16 * i);
                 EXPECT_EQ(sheet.GetFlags(i), ShaderPropertySheet::kCompanionFlag);
             }
             EXPECT_EQ(sheet.FindTexture(mainTex), 48);
             const TexturePropertyEntry entry = EntryOf(sheet, mainTex);
             EXPECT_EQ(entry.expectedDimension, kTexDimAny);
             EXPECT_EQ(Stored(sheet, entry.scaleOffsetOffset, 4), (std::vector<float>{1, 1, 0, 0}));
             // 1/4 and 1/8 come from the data size, then the device width 4 * 2 = 8 and the height
             // 8.
             EXPECT_EQ(Stored(sheet, entry.texelSizeOffset, 4), (std::vector<float>{0.25f, 0.125f, 8, 8}));
             EXPECT_EQ(Stored(sheet, entry.hdrOffset, 4), (std::vector<float>{1, 0.01f, 0, 0}));
             sheet.SetTextureWithScaleOffset(mainTex, &texture, {2, 2}, {0, 0}, false);
             // With false as last argument the data width 4 is stored instead of the device width
             // 8.
             EXPECT_EQ(Stored(sheet, entry.texelSizeOffset, 4), (std::vector<float>{0.25f, 0.125f, 4, 8}));
             EXPECT_EQ(Stored(sheet, entry.scaleOffsetOffset, 4), (std::vector<float>{2, 2, 0, 0}));
             // Removing the texture resets its ID and size vector but keeps the entry and
             // companions, so the count stays at 4 and the offsets in the earlier copy still hold.
             sheet.SetTexture(mainTex, nullptr);
             EXPECT_EQ(EntryOf(sheet, mainTex).textureID, 0);
             EXPECT_EQ(Stored(sheet, entry.texelSizeOffset, 4), (std::vector<float>{1, 1, 1, 1}));
             EXPECT_EQ(sheet.GetPropertyCount(), 4);
         }},
        {"SetTextureID makes no companions",
         [&](ShaderPropertySheet& sheet)
         {
             sheet.SetTextureID(mainTex, TextureID(7), kTexDim3D);
             EXPECT_EQ(sheet.GetPropertyCount(), 1);
             const TexturePropertyEntry entry = EntryOf(sheet, mainTex);
             // The entry is compared as seven integers in order: the ID, the dimension, the
             // expected dimension, then four that stay -1 while there is neither a default texture
             // nor a companion.
             const int32_t expected[] = {7, kTexDim3D, kTexDimAny, -1, -1, -1, -1};
             EXPECT_EQ(std::memcmp(&entry, expected, sizeof(expected)), 0);
             // The missing companion has offset -1, and GetScaleOffset answers that with a scale
             // of 1 instead of reading data.
             EXPECT_EQ(sheet.GetScaleOffset(entry.scaleOffsetOffset).x, 1.0f);
             // A companion made later is remembered in the entry.
             sheet.SetTextureIDWithSize(mainTex, TextureID(9), 16, 32, 0.5f, 0.25f);
             EXPECT_EQ(Stored(sheet, EntryOf(sheet, mainTex).texelSizeOffset, 4),
                       (std::vector<float>{0.5f, 0.25f, 16, 32}));
             EXPECT_EQ(EntryOf(sheet, mainTex).dimension, kTexDim2D);
             // The texture and the two companions that the call with a size has added.
             EXPECT_EQ(sheet.GetPropertyCount(), 3);
         }},
        {"a read-in sheet copies before its first change and leaves the buffer alone",
         [&](ShaderPropertySheet& sheet)
         {
             sheet.SetFloat(Name("_A"), 1.0f, false);
             sheet.SetTexture(mainTex, nullptr);
             // Computed before flattening, because the flat form carries the hash along.
             sheet.ComputeHash();
             const std::vector<uint8_t> bytes = Flatten(sheet);
             const std::vector<uint8_t> original = bytes;
             ShaderPropertySheet read(kMemMaterial);
             ASSERT_TRUE(read.Deserialize(bytes.data(), bytes.size()));
             // Five properties: the float, three companions and the texture. Each has 8 bytes for
             // name and offset, and the five flags are padded to 8. The pointer lies inside the
             // caller's buffer, so nothing has been copied yet.
             EXPECT_EQ(read.GetValueData(0), bytes.data() + 24 + 8 * 5 + 8);
             read.SetFloat(Name("_A"), 3.0f, false);
             read.SetTextureScaleOffset(mainTex, {2, 2}, {0, 0});
             read.SetFloat(Name("_B"), 4.0f, false);
             EXPECT_EQ(bytes, original);
             EXPECT_EQ(read.GetFloat(0), 3.0f);
             // The offset kept in the texture entry must still lead to its scale after the copy
             // and after a further float was added.
             EXPECT_EQ(read.GetScaleOffset(EntryOf(read, mainTex).scaleOffsetOffset).x, 2.0f);
             EXPECT_NE(read.ComputeHash(), sheet.GetHash());
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ShaderPropertySheet sheet(kMemMaterial);
        c.check(sheet);
        // Emptied so that a message logged by one case cannot upset the log check of another.
        Log().clear();
    }
}

// The sheet's hash worked out anew from what it holds: names, offsets, flags, then the data.
uint32_t HashOfContents(const ShaderPropertySheet& sheet)
{
    const int32_t count = sheet.GetPropertyCount();
    // An empty sheet has the hash 0 and not the seed.
    if (count == 0)
        return 0;
    std::vector<int32_t> names, offsets;
    std::vector<uint8_t> flags;
    for (int32_t i = 0; i < count; ++i)
    {
        names.push_back(sheet.GetName(i).index);
        offsets.push_back(sheet.GetOffset(i));
        flags.push_back(sheet.GetFlags(i));
    }
    // Each result is the seed of the next call, so the order of the four parts belongs to the
    // hash. The flags go in without the padding they have in the flat form.
    uint32_t hash = MurmurHash2(names.data(), names.size() * 4, 0x9747b28cu);
    hash = MurmurHash2(offsets.data(), offsets.size() * 4, hash);
    hash = MurmurHash2(flags.data(), flags.size(), hash);
    return MurmurHash2(sheet.GetValueData(0), size_t(sheet.GetDataSize()), hash);
}

// The sheet keeps the hash of its names, offsets and flags between changes of them: every way of changing
// one or a value, taken in turn on one sheet hashed after each, must give the hash of what the sheet then
// holds, and the same change made again must leave that hash.
TEST_F(ShaderPropertySheetTest, TheHashFollowsEveryChangeOfTheSheet)
{
    const FastPropertyName mainTex = Name("_MainTex");
    TestTexture texture(kTexDim2D, 16, 8);
    TestTexture wider(kTexDim2D, 32, 8);
    ShaderPropertySheet other(kMemMaterial);
    other.SetVector(Name("_Other"), {1, 2, 3, 4}, false);
    other.SetTexture(mainTex, &texture);
    // Deserialize will read this buffer in place, so it has to outlive the sheet under test, which
    // is declared further down and therefore destroyed first.
    const std::vector<uint8_t> flat = Flatten(other);
    struct Step
    {
        const char* what;
        std::function<void(ShaderPropertySheet&)> change;
    };
    // The steps share one sheet and build on each other, so their order matters. Each is run
    // twice, and the second run must change nothing.
    const Step steps[] = {
        {"a new float", [](ShaderPropertySheet& s) { s.SetFloat(Name("_F"), 1.0f, false); }},
        {"a float's value", [](ShaderPropertySheet& s) { s.SetFloat(Name("_F"), 2.0f, false); }},
        {"a float becoming a colour", [](ShaderPropertySheet& s) { s.SetFloat(Name("_F"), 0.5f, true); }},
        {"a new vector before the floats' end",
         [](ShaderPropertySheet& s) {
             s.SetVector(Name("_V"), {1, 2, 3, 4}, false);
         }},
        {"a vector becoming a colour",
         [](ShaderPropertySheet& s) {
             s.SetVector(Name("_V"), {1, 1, 1, 1}, true);
         }},
        {"a vector component",
         [](ShaderPropertySheet& s) { s.SetVectorComponent(Name("_V"), 2, {}, false, 7); }},
        {"a new vector from a component",
         [](ShaderPropertySheet& s) {
             s.SetVectorComponent(Name("_W"), 1, {0, 0, 0, 1}, false, 3);
         }},
        {"a vector that becomes a texture's companion",
         [](ShaderPropertySheet& s) {
             // Added here as a plain vector, so that the SetTexture that follows finds an existing
             // property and has to change its flags instead of adding it.
             s.SetVector(Name("_MainTex_ST"), {1, 1, 0, 0}, false);
         }},
        {"a texture with its companions", [&](ShaderPropertySheet& s) { s.SetTexture(mainTex, &texture); }},
        {"a texture's scale and offset",
         [&](ShaderPropertySheet& s) {
             s.SetTextureScaleOffset(mainTex, {2, 2}, {0.5f, 0});
         }},
        {"another texture of another size", [&](ShaderPropertySheet& s) { s.SetTexture(mainTex, &wider); }},
        {"a new matrix", [](ShaderPropertySheet& s) { s.SetMatrix(Name("_M"), Matrix4x4f().SetIdentity()); }},
        {"a matrix's value",
         [](ShaderPropertySheet& s)
         {
             Matrix4x4f m;
             m.SetIdentity();
             // -0.0f equals 0.0f in a comparison of floats but has other bits. A setter that
             // skipped equal values would leave the old bytes, and the hash would not change.
             m.m_Data[13] = -0.0f;
             s.SetMatrix(Name("_M"), m);
         }},
        {"a texture by ID",
         [](ShaderPropertySheet& s) { s.SetTextureID(Name("_T"), TextureID(5), kTexDim2D); }},
        {"a texture by another ID",
         [](ShaderPropertySheet& s) { s.SetTextureID(Name("_T"), TextureID(6), kTexDim2D); }},
        {"a texture by ID with its size",
         [](ShaderPropertySheet& s) { s.SetTextureIDWithSize(Name("_T"), TextureID(6), 4, 2, 0.25f, 0.5f); }},
        {"a texture entry",
         [](ShaderPropertySheet& s) { s.SetTextureEntry(Name("_E"), TexturePropertyEntry()); }},
        {"a texture entry replaced",
         [](ShaderPropertySheet& s)
         {
             TexturePropertyEntry entry;
             entry.textureID = 9;
             s.SetTextureEntry(Name("_E"), entry);
         }},
        {"a declared texture",
         [](ShaderPropertySheet& s)
         {
             // The guard makes the second run of this step a no-op, since the property is to be
             // added just once.
             if (s.FindTexture(Name("_D")) < 0)
                 s.AddTextureProperty(Name("_D"), nullptr);
         }},
        {"a copy of another sheet", [&](ShaderPropertySheet& s) { s.CopyFrom(other); }},
        {"a vector added to the copy", [](ShaderPropertySheet& s) { s.SetVector(Name("_V2"), {}, false); }},
        {"emptied, memory kept", [](ShaderPropertySheet& s) { s.Clear(true); }},
        {"a float after emptying", [](ShaderPropertySheet& s) { s.SetFloat(Name("_F"), 1.0f, false); }},
        {"a flat form read in place",
         [&](ShaderPropertySheet& s) { ASSERT_TRUE(s.Deserialize(flat.data(), flat.size())); }},
        {"a float added to the read-in sheet",
         [](ShaderPropertySheet& s) { s.SetFloat(Name("_G"), 1.0f, false); }},
        {"emptied", [](ShaderPropertySheet& s) { s.Clear(false); }},
    };
    ShaderPropertySheet sheet(kMemMaterial);
    sheet.ComputeHash();
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        // GetHash returns the hash as last computed, which is why the sheet is hashed once before
        // the loop and again in each round.
        const uint32_t before = sheet.GetHash();
        step.change(sheet);
        const uint32_t expected = HashOfContents(sheet);
        EXPECT_EQ(sheet.ComputeHash(), expected);
        EXPECT_EQ(sheet.GetHash(), expected);
        // Each step must give a new hash, so a setter that did nothing would be noticed even if
        // the two calculations agreed.
        EXPECT_NE(expected, before);
        step.change(sheet);
        EXPECT_EQ(HashOfContents(sheet), expected);
        EXPECT_EQ(sheet.ComputeHash(), expected);
    }
}

TEST_F(ShaderPropertySheetTest, GammaProjectsStoreColoursAsGiven)
{
    GetGraphicsCaps().hasSRGBReadWrite = false; // linear asked for, device cannot
    m_Sheet.SetVector(Name("_Color"), {0.5f, 0.5f, 0.5f, 0.5f}, true);
    EXPECT_EQ(Stored(m_Sheet, 0, 4), (std::vector<float>{0.5f, 0.5f, 0.5f, 0.5f}));
    // Without player settings the active colour space is -1, which is not linear, so colours are
    // again stored as given.
    GetManagerTable().SetManager(kPlayerSettingsSlot, nullptr);
    EXPECT_EQ(GetActiveColorSpace(), -1);
    // The name already belongs to a vector here. Kinds are searched separately, so a float of the
    // same name is a second property with its own offset.
    m_Sheet.SetFloat(Name("_Color"), 0.5f, true);
    EXPECT_EQ(Stored(m_Sheet, m_Sheet.FindFloat(Name("_Color")), 1)[0], 0.5f);
}

// Sheets of 0 to 8 properties of every kind but buffers cover every padding of
// the flags; the flat form reads back in place and flattens to the same bytes.
TEST_F(ShaderPropertySheetTest, FlatFormRoundTripsAtEveryPropertyCount)
{
    for (int32_t count = 0; count <= 8; ++count)
    {
        SCOPED_TRACE(count);
        ShaderPropertySheet sheet(kMemMaterial);
        for (int32_t i = 0; i < count; ++i)
        {
            const FastPropertyName name = Name(("_P" + std::to_string(i)).c_str());
            switch (i % 4)
            {
            case 0:
                // Of the floats at 0 and 4 the first is a colour and the second is not, so the
                // flags in the flat form differ.
                sheet.SetFloat(name, float(i), i % 8 == 0);
                break;
            case 1:
                sheet.SetVector(name, {1, 2, 3, float(i)}, false);
                break;
            case 2:
                sheet.SetMatrix(name, Matrix4x4f());
                break;
            default:
                sheet.SetTextureID(name, TextureID(i), kTexDim2D);
                break;
            }
        }
        sheet.ComputeHash();
        EXPECT_EQ(sheet.GetHash() == 0, count == 0);
        const std::vector<uint8_t> bytes = Flatten(sheet);
        // Flags take one byte each and are padded to a multiple of four: five flags take 8 bytes,
        // four take 4.
        const size_t padded = (size_t(count) + 3) / 4 * 4;
        // The fixed 28 bytes are the header and the hash; a name and an offset add 4 bytes each
        // per property.
        EXPECT_EQ(bytes.size(), 28 + 8 * size_t(count) + padded + size_t(sheet.GetDataSize()));

        ShaderPropertySheet read(kMemMaterial);
        ASSERT_TRUE(read.Deserialize(bytes.data(), bytes.size()));
        EXPECT_EQ(read.GetHash(), sheet.GetHash());
        EXPECT_EQ(read.ComputeHash(), sheet.GetHash());
        EXPECT_EQ(Flatten(read), bytes);
        for (int32_t i = 0; i < count; ++i)
        {
            const FastPropertyName name = Name(("_P" + std::to_string(i)).c_str());
            EXPECT_TRUE(read.HasProperty(name));
            EXPECT_EQ(read.GetOffset(i), sheet.GetOffset(i));
        }
        // The source is itself reading from the caller's buffer, so this also covers copying a
        // sheet that has not made its own memory yet.
        ShaderPropertySheet copy(read, kMemMaterial);
        EXPECT_EQ(Flatten(copy), bytes);
    }
}

TEST_F(ShaderPropertySheetTest, DamagedFlatFormsAreRefused)
{
    ShaderPropertySheet sheet(kMemMaterial);
    sheet.SetFloat(Name("_A"), 1.0f, false);
    sheet.SetTexture(Name("_MainTex"), nullptr);
    const std::vector<uint8_t> good = Flatten(sheet);
    // Names come right after the header and offsets after the five names, so the float's offset is
    // at 44, that of the first vector 4 bytes later and that of the texture 16 bytes later.
    const size_t offsetsAt = 24 + 4 * 5;
    const size_t dataAt = 24 + 8 * 5 + 8;
    // What remains without the 4-byte hash at the end: the float's 4 bytes, three companions with
    // 48 and the texture entry.
    const int32_t dataSize = int32_t(good.size() - 4 - dataAt);
    struct Case
    {
        const char* what;
        size_t at;
        int32_t value;
        size_t size;
    };
    // The header is six integers: the first must be 0, they must not decrease, and the last is the
    // property count. A value must also end before the hash: a vector at dataSize - 12 needs 16
    // bytes and would run 4 into it. The entry sits at 4 + 48 = 52 in the data, and 16 further in
    // is one of its companion offsets. The last two cases write back the 0 that is there already,
    // so just the size is wrong.
    const Case cases[] = {
        {"boundary 0 not 0", 0, 1, good.size()},
        {"boundaries decrease", 8, 0, good.size()},
        {"count past the size", 20, 1000, good.size()},
        {"negative count", 20, -5, good.size()},
        {"value past the data", offsetsAt, 1000, good.size()},
        {"value over the hash", offsetsAt, dataSize, good.size()},
        {"vector over the hash", offsetsAt + 4, dataSize - 12, good.size()},
        {"texture entry over the hash", offsetsAt + 16, dataSize - 24, good.size()},
        {"misaligned value", offsetsAt, 2, good.size()},
        {"companion past the data", dataAt + 52 + 16, 4096, good.size()},
        {"shorter than its header", 0, 0, 27},
        {"shorter than its properties", 0, 0, dataAt + 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = good;
        std::memcpy(bytes.data() + c.at, &c.value, 4);
        ShaderPropertySheet read(kMemMaterial);
        // The old property shows that a refused form leaves the sheet empty, with neither the
        // former contents nor part of the new ones.
        read.SetFloat(Name("_Old"), 1.0f, false);
        EXPECT_FALSE(read.Deserialize(bytes.data(), c.size));
        EXPECT_EQ(read.GetPropertyCount(), 0);
        EXPECT_EQ(read.FindFloat(Name("_A")), -1);
    }
    ShaderPropertySheet read(kMemMaterial);
    EXPECT_TRUE(read.Deserialize(good.data(), good.size()));
    // A value that ends where the data ends is inside it.
    std::vector<uint8_t> edge = good;
    // The float needs 4 bytes, so this is the largest offset that passes; the table above has
    // dataSize itself refused.
    const int32_t last = dataSize - 4;
    std::memcpy(edge.data() + offsetsAt, &last, 4);
    ASSERT_TRUE(read.Deserialize(edge.data(), edge.size()));
    EXPECT_EQ(read.FindFloat(Name("_A")), last);
}

TEST_F(ShaderPropertySheetTest, ClearingAndCopyingPassContexts)
{
    ShaderPassContext& global = GetGlobalPassContext();
    EXPECT_TRUE(global.setsStencilState);
    ShaderPassContext other(kMemShader);
    other.value = 3;
    other.keywords.Enable(5);
    other.properties.SetFloat(Name("_A"), 2.0f, false);
    other.setsStencilState = false;
    ShaderPassContext copy(kMemShader);
    copy.CopyFrom(other);
    EXPECT_EQ(copy.value, 3u);
    EXPECT_TRUE(copy.keywords.IsEnabled(5));
    EXPECT_EQ(copy.properties.GetFloat(0), 2.0f);
    // CopyFrom takes over the value, the keywords and the properties but not this flag: the source
    // has false and the copy keeps its own true.
    EXPECT_TRUE(copy.setsStencilState);

    // The second round starts with the _B left by the first, so both ways of clearing have a
    // property to remove.
    for (bool keepMemory : {true, false})
    {
        copy.properties.Clear(keepMemory);
        EXPECT_EQ(copy.properties.GetPropertyCount(), 0);
        EXPECT_EQ(copy.properties.GetDataSize(), 0);
        EXPECT_EQ(copy.properties.FindFloat(Name("_A")), -1);
        copy.properties.SetFloat(Name("_B"), 1.0f, false);
        // Offset 0 shows that the data starts over after clearing, even where the memory was kept.
        EXPECT_EQ(copy.properties.FindFloat(Name("_B")), 0);
    }
}
} // namespace

namespace
{
// Lookups compare names in groups of sixteen and four: every range length up
// to 40, starting after a few floats so groups begin off any alignment, finds
// each name at its own offset and nothing for names of other kinds.
TEST_F(ShaderPropertySheetTest, FindingNamesAtEveryRangeLength)
{
    for (int32_t count = 0; count <= 40; ++count)
    {
        SCOPED_TRACE(count);
        ShaderPropertySheet sheet(kMemMaterial);
        for (int32_t i = 0; i < 3; ++i)
            sheet.SetFloat(Name(("_F" + std::to_string(i)).c_str()), 0.0f, false);
        std::vector<int32_t> offsets;
        for (int32_t i = 0; i < count; ++i)
        {
            sheet.SetVector(Name(("_V" + std::to_string(i)).c_str()), {}, false);
            // A new value goes to the end of the data, so a vector just added starts 16 bytes
            // before it. Later additions must not move it.
            offsets.push_back(sheet.GetDataSize() - 16);
        }
        sheet.SetMatrix(Name("_M"), Matrix4x4f());
        for (int32_t i = 0; i < count; ++i)
            EXPECT_EQ(sheet.FindVector(Name(("_V" + std::to_string(i)).c_str())), offsets[size_t(i)]) << i;
        // Names that exist in the sheet under another kind: a comparison running past the ends of
        // the vector range could wrongly find them.
        EXPECT_EQ(sheet.FindVector(Name("_F0")), -1);
        EXPECT_EQ(sheet.FindVector(Name("_M")), -1);
        // The first number not added, which must be missed at each length, including the empty
        // range at count 0.
        EXPECT_EQ(sheet.FindVector(Name(("_V" + std::to_string(count)).c_str())), -1);
        // The third float of 4 bytes starts at 2 * 4 = 8, however many vectors were added after
        // it.
        EXPECT_EQ(sheet.FindFloat(Name("_F2")), 8);
    }
}
} // namespace
