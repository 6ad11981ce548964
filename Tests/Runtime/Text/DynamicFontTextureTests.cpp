/*
 * Checks dynamic font textures by comparing what the font uploads with glyphs that FreeType
 * renders directly. A capturing graphics device replays the sub-uploads into a CPU copy of the
 * texture, and the fixture reads a glyph back from that copy through the font's own character
 * records. The tests request characters first, since a request is what packs, rasterises and
 * uploads, and then look at the pixels, the records, the packer or the logged errors. A second
 * fixture adds a time manager, so that tests can step frames and count the rebuilds a full texture
 * causes.
 */
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Input/InputRegistration.h"
#include "Runtime/Input/TimeManager.h"
#include "Tests/Runtime/Text/FontTestSupport.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <functional>
#include <set>

using TextRenderingPrivate::Font;

namespace
{
// Keeps what the sub-uploads write into the font texture: the texture as the
// device holds it, for comparison with FreeType's own bitmaps.
class SubDataDevice : public TextureCapturingDevice
{
public:
    // Mirrors the upload into pixels before passing it on to the base class, which does its own
    // capturing. The copy assumes one byte per texel and tightly packed source rows.
    void UploadTextureSubData2D(TextureID texture, const uint8_t* data, int32_t dataSize, int32_t mipLevel,
                                int32_t x, int32_t y, int32_t width, int32_t height, int32_t format,
                                int32_t colorSpace) override
    {
        // An upload at the origin is either a whole texture or the glyph packed into the corner,
        // and the area tells them apart. After a 256 x 256 upload, a 12 x 13 glyph at (0, 0)
        // covers 156 texels, less than 65536, and is only copied in. A 256 x 512 upload covers
        // more and replaces the copy. Equal area also counts as whole, so a rebuild at the same
        // size starts afresh.
        if (x == 0 && y == 0)
            if (width * height == dataSize && int64_t(width) * height >= int64_t(texWidth) * texHeight)
            {
                texWidth = width;
                texHeight = height;
                pixels.assign(size_t(width) * height, 0xEE); // the clear must overwrite this
            }
        // The source advances by the upload's width and the destination by the texture's, so a
        // glyph lands as a block and leaves its neighbours alone.
        for (int32_t row = 0; row < height; ++row)
            std::memcpy(&pixels[size_t(y + row) * texWidth + size_t(x)], data + size_t(row) * width,
                        size_t(width));
        ++subUploads;
        TextureCapturingDevice::UploadTextureSubData2D(texture, data, dataSize, mipLevel, x, y, width, height,
                                                       format, colorSpace);
    }
    // Row-major coverage with a stride of texWidth. Empty until the first upload at the origin
    // gives it a size.
    std::vector<uint8_t> pixels;
    int32_t texWidth = 0;
    int32_t texHeight = 0;
    // Counts whole-texture and glyph uploads alike; a test compares it before and after a request
    // to show that nothing was sent.
    int32_t subUploads = 0;
};

class DynamicFontTexture : public FontTest
{
protected:
    // The base fixture goes first, and its device is then replaced by the capturing one. Fonts
    // have to be made after this point for their uploads to reach m_SubData.
    void SetUp() override
    {
        FontTest::SetUp();
        m_SubData = OrvelNew<SubDataDevice>(kMemGfxDevice);
        SetGfxDevice(m_SubData);
    }
    void TearDown() override
    {
        // The fonts and textures go while the device they were made on is current.
        for (Font* font : m_Fonts)
            DestroyObjectInstance(font);
        // Emptied so that no pointer to a destroyed font is left in the list when the base
        // teardown runs.
        m_Fonts.clear();
        for (Texture2D* texture : m_Textures)
            DestroyObjectInstance(texture);
        m_Textures.clear();
        // The base fixture's device becomes current again before the capturing one is deleted, so
        // the current device never points at freed memory.
        SetGfxDevice(m_Device);
        OrvelDelete(m_SubData, kMemGfxDevice);
        FontTest::TearDown();
    }
    // A size of 0 stands for the font's own size. The text goes over as a pointer and a length, so
    // it needs no terminator. Returns the font's own answer, which is false when the characters
    // could not be placed.
    bool Request(Font& font, const std::u16string& text, int32_t size = 0, int32_t style = 0)
    {
        return font.RequestCharactersInTexture(reinterpret_cast<const uint16_t*>(text.data()),
                                               int32_t(text.size()), size, style);
    }
    // Finds the glyph through the font's record, then cuts it out of the captured pixels. It takes
    // no size, so use it for characters requested at the font's size.
    ReferenceGlyph ReadBack(Font& font, uint32_t code, int32_t style = 0)
    {
        return GlyphInTexture(font, code, style, m_SubData->pixels, m_SubData->texWidth,
                              m_SubData->texHeight);
    }

    SubDataDevice* m_SubData = nullptr;
};

// The glyph loop leaves out the second l of the request, as both share one record. Comparing width
// and rows as well as bytes shows that a glyph stored turned is read back upright.
TEST_F(DynamicFontTexture, HelloGlyphsReadBackAsFreeTypesOwnAndWideOnesAreStoredTurned)
{
    Font* font = NewDynamicFont(16);
    ASSERT_TRUE(Request(*font, u"Hello=w"));
    ReferenceFace reference(kDejaVuSans);
    for (const char16_t c : std::u16string(u"Helo=w"))
    {
        SCOPED_TRACE(char(c));
        const ReferenceGlyph expected = reference.Render(c, 16);
        const ReferenceGlyph stored = ReadBack(*font, c);
        EXPECT_EQ(stored.width, expected.width);
        EXPECT_EQ(stored.rows, expected.rows);
        EXPECT_EQ(stored.bytes, expected.bytes);
    }
    const struct
    {
        char16_t code;
        int32_t width, rows;
    } wide[] = {{u'=', 11, 6}, {u'w', 13, 9}};
    for (const auto& w : wide)
    {
        Rectf vert, uv;
        bool flipped = false;
        font->GetCharacterInfo(w.code, 0, 0, vert, uv, flipped);
        EXPECT_TRUE(flipped) << char(w.code);
        EXPECT_EQ(vert.width, float(w.width));
        // Heights in vert are negative because the rectangle runs downwards from its top edge.
        EXPECT_EQ(vert.height, -float(w.rows));
        // The texture is 256 wide, so uv.width * 256 is the stored width in texels. For '=' that
        // is 6, its row count, and not its upright width of 11.
        EXPECT_FLOAT_EQ(uv.width * 256, float(w.rows)) << "stored turned: its rows across";
    }
}

// Bold and italic of one letter are requested into the same texture and read back separately, so
// this also shows that records are kept apart by style.
TEST_F(DynamicFontTexture, SyntheticBoldAndItalicAreTheRegularGlyphWidenedAndSheared)
{
    Font* font = NewDynamicFont(16);
    ASSERT_TRUE(Request(*font, u"H", 0, 1));
    ASSERT_TRUE(Request(*font, u"H", 0, 2));
    ReferenceFace reference(kDejaVuSans);
    const ReferenceGlyph bold = reference.Render('H', 16, 0x14000);
    const ReferenceGlyph italic = reference.Render('H', 16, 0x10000, 0x4000);
    EXPECT_EQ(ReadBack(*font, 'H', 1).bytes, bold.bytes);
    EXPECT_EQ(ReadBack(*font, 'H', 1).width, bold.width);
    EXPECT_EQ(ReadBack(*font, 'H', 2).bytes, italic.bytes);
}

// With the system's fonts a bold request finds DejaVu Sans Bold itself: no widening.
TEST_F(DynamicFontTexture, ABoldRequestUsesTheSystemsBoldFaceWhenThereIsOne)
{
    Font* font = NewDynamicFont(16);
    // The font already exists here, so the bold face has to be found when characters are requested
    // and not when the font is made.
    TextRenderingPrivate::SetSystemFontLookup(nullptr);
    ASSERT_TRUE(Request(*font, u"H", 0, 1));
    ReferenceFace bold(kDejaVuSansBold);
    const ReferenceGlyph expected = bold.Render('H', 16);
    const ReferenceGlyph stored = ReadBack(*font, 'H', 1);
    EXPECT_EQ(stored.width, 11);
    EXPECT_EQ(stored.rows, 12);
    EXPECT_EQ(stored.bytes, expected.bytes);
}

TEST_F(DynamicFontTexture, AreasFollowTheFontSizeAndTheFirstGlyphTakesTheCorner)
{
    Font* font = NewDynamicFont(16);
    EXPECT_EQ(font->GetAreaSize(), 128u) << "min(256, nextpow2(8 x 16))";
    ASSERT_TRUE(Request(*font, u"H"));
    ASSERT_EQ(font->GetPacker().GetPlaced().size(), 1u);
    const auto& rect = font->GetPacker().GetPlaced()[0];
    ReferenceFace reference(kDejaVuSans);
    const ReferenceGlyph h = reference.Render('H', 16);
    EXPECT_EQ(rect.x, 0);
    EXPECT_EQ(rect.y, 0);
    EXPECT_EQ(rect.width, h.width + 1) << "spacing 1, no padding";
    EXPECT_EQ(rect.height, h.rows + 1);
    EXPECT_EQ(NewDynamicFont(40)->GetAreaSize(), 256u) << "nextpow2(320) capped by the texture";
}

// The height doubles while the texture is square and the width doubles otherwise: 256 x 256, 256 x
// 512, 512 x 512, 512 x 1024.
TEST_F(DynamicFontTexture, TexturesGrowAlternatelyAndStopAtTheDevicesLimit)
{
    Font* font = NewDynamicFont(16);
    std::vector<std::pair<uint32_t, uint32_t>> sizes;
    for (int i = 0; i < 3; ++i)
    {
        font->GrowDynamicTexture(16);
        sizes.emplace_back(font->m_TextureWidth, font->m_TextureHeight);
    }
    EXPECT_EQ(sizes, (std::vector<std::pair<uint32_t, uint32_t>>{{256, 512}, {512, 512}, {512, 1024}}));
    // The limit drops only after the wanted size has reached 512 x 1024. The update must then
    // fail, log one error and leave the font recording a size the device can hold.
    GetGraphicsCaps().maxTextureSize = 512;
    m_Log.entries.clear();
    EXPECT_FALSE(font->UpdateDynamicTexture());
    EXPECT_EQ(Errors(),
              (std::vector<std::string>{
                  "Failed to update dynamic font (Dynamic) texture; all the needed characters do not fit "
                  "onto a single texture (max size 512). Try using less text or a smaller font size."}));
    EXPECT_EQ(font->m_TextureWidth, 512u);
    EXPECT_EQ(font->m_TextureHeight, 512u);
}

// A request that outgrows the device's largest texture fails; the requests after it still place
// their glyphs inside the texture the font holds, not in areas sized for the texture it wanted.
TEST_F(DynamicFontTexture, RequestsAfterOutgrowingTheLargestTextureStayInsideIt)
{
    GetGraphicsCaps().maxTextureSize = 512;
    Font* font = NewDynamicFont(16);
    // Small glyphs of many sizes fill several areas of the largest texture.
    std::u16string text;
    for (char16_t c = 0x21; c < 0x7F; ++c)
        text += c;
    // Eleven sizes from 8 to 38 of 94 characters make 1034 glyphs. The results are ignored because
    // only the state left behind matters here.
    for (int32_t size = 8; size < 40; size += 3)
        Request(*font, text, size);
    // Then glyphs too large for it: the texture cannot grow, and the requests fail.
    for (int32_t style = 0; style < 4; ++style)
        Request(*font, u"WM", 300, style);
    EXPECT_LE(font->m_TextureWidth, 512u);
    EXPECT_LE(font->m_TextureHeight, 512u);
    Request(*font, u"xyz", 16);
    ASSERT_FALSE(font->m_CharacterRects.empty());
    for (const auto& info : font->m_CharacterRects)
    {
        EXPECT_GE(info.uv.x, 0.0f);
        EXPECT_LE(info.uv.x + info.uv.width, 1.0f);
        // uv.height is negative, so uv.y is the upper edge and uv.y + uv.height the lower one. The
        // lower edge is held against 0 and the upper against 1.
        EXPECT_GE(info.uv.y + info.uv.height, 0.0f);
        EXPECT_LE(info.uv.y, 1.0f) << "character " << info.index << " size " << info.size;
    }
}

TEST_F(DynamicFontTexture, SizesAreCappedControlCodesSkippedAndUndrawableCharactersPackedOnce)
{
    Font* font = NewDynamicFont(16);
    ASSERT_TRUE(Request(*font, u"A\t\n", 600));
    ASSERT_EQ(font->m_CharacterRects.size(), 1u) << "tab and line feed are skipped";
    EXPECT_EQ(font->m_CharacterRects[0].size, 500);
    ASSERT_TRUE(Request(*font, u"B", 16));
    EXPECT_EQ(font->m_CharacterRects[1].size, 0) << "the font size is stored as 0";
    // No face draws U+0081: recorded once per texture build, not again on every request.
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(Request(*font, u"\u0081"));
    // The records are A, B and one for U+0081, although it was requested five times. The packer
    // holds the same three, so an undrawable character takes a place too, but only once.
    EXPECT_EQ(font->m_CharacterRects.size(), 3u);
    EXPECT_EQ(font->GetPacker().GetPlaced().size(), 3u);
}

// A damaged face (units per em 115 for a 2048-unit design) whose glyph at size 500 spans thousands of rows:
// refused from its outline before it is rasterised, once, so it costs no time, no upload and no growth.
TEST_F(DynamicFontTexture, AGlyphLargerThanTheLargestTextureIsRefusedBeforeItIsRasterised)
{
    GetGraphicsCaps().maxTextureSize = 4096;
    Font* font = NewDynamicFont(16, ORVEL_TESTS_SOURCE_DIR "/Fuzz/Seeds/font-file-one-huge-glyph");
    m_Log.entries.clear();
    // Taken after the font is made, so that uploads from its creation do not count against the
    // requests.
    const int32_t uploads = m_SubData->subUploads;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(Request(*font, u"A", 500));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));
    EXPECT_EQ(Errors(), (std::vector<std::string>{"Font 'Dynamic': the glyph of character 65 at size 500 is "
                                                  "5949 x 6492 pixels, larger than the largest font texture "
                                                  "(4096); it is not drawn"}));
    // The refused glyph still gets a record, which is why the second and third requests succeed
    // without logging the error again.
    ASSERT_EQ(font->m_CharacterRects.size(), 1u);
    EXPECT_EQ(font->m_CharacterRects[0].advance, 0.0f);
    EXPECT_EQ(font->m_CharacterRects[0].vert.width, 0.0f) << "drawn as nothing";
    EXPECT_EQ(m_SubData->subUploads, uploads);
    EXPECT_EQ(font->m_TextureWidth, 256u);
    EXPECT_EQ(font->m_TextureHeight, 256u);
    // At the font size the glyph is 13 times the size, larger than the areas the size makes: the texture
    // grows to areas it fits, once, and draws it as FreeType does.
    m_Log.entries.clear();
    ASSERT_TRUE(Request(*font, u"A"));
    EXPECT_EQ(Errors(), std::vector<std::string>{});
    EXPECT_EQ(font->m_TextureWidth, 256u);
    EXPECT_EQ(font->m_TextureHeight, 512u);
    EXPECT_EQ(font->GetAreaSize(), 256u);
    const ReferenceGlyph drawn = ReadBack(*font, 'A');
    // 6492 rows at size 500 scale to about 208 at size 16. That exceeds the 128 areas of this font
    // size but fits the 256 ones it grows to.
    EXPECT_EQ(drawn.rows, 208);
    EXPECT_EQ(
        drawn.bytes,
        ReferenceFace(ORVEL_TESTS_SOURCE_DIR "/Fuzz/Seeds/font-file-one-huge-glyph").Render('A', 16).bytes);
}

TEST_F(DynamicFontTexture, ManyRequestsKeepEveryRectangleInsideAndApart)
{
    Font* font = NewDynamicFont(16);
    for (int i = 0; i < 2000; ++i)
    {
        // 7 and 0x5E share no factor, so 94 successive steps visit 94 different offsets from 0x21.
        // The last term then alternates between adding 0 and 0x100: i = 93 is still in the first
        // block, and i = 94 gives 0x121.
        const char16_t c = char16_t(0x21 + (i * 7) % 0x5E + (i / 0x5E) * 0x100 % 0x200);
        ASSERT_TRUE(Request(*font, std::u16string(1, c), 8 + i % 24, i % 4));
    }
    std::vector<std::array<int32_t, 4>> rects;
    for (const auto& info : font->m_CharacterRects)
    {
        // Turns the record's uv back into texels, adding a half so that float error cannot
        // truncate to the texel below. The negative height is flipped, and y becomes the lower
        // edge by taking h from the upper one.
        const int32_t x = int32_t(info.uv.x * float(font->m_TextureWidth) + 0.5f);
        const int32_t w = int32_t(info.uv.width * float(font->m_TextureWidth) + 0.5f);
        const int32_t h = int32_t(-info.uv.height * float(font->m_TextureHeight) + 0.5f);
        const int32_t y = int32_t(info.uv.y * float(font->m_TextureHeight) + 0.5f) - h;
        EXPECT_GE(x, 0);
        EXPECT_GE(y, 0);
        EXPECT_LE(x + w, int32_t(font->m_TextureWidth));
        EXPECT_LE(y + h, int32_t(font->m_TextureHeight));
        // Records without an area cover no texels, so they cannot overlap anything and are left
        // out of the pairs.
        if (w > 0 && h > 0)
            rects.push_back({x, y, w, h});
    }
    for (size_t i = 0; i < rects.size(); ++i)
        for (size_t j = i + 1; j < rects.size(); ++j)
        {
            const auto& a = rects[i];
            const auto& b = rects[j];
            // The comparisons are strict, so rectangles that only share an edge pass: one spanning
            // 0 to 12 and one starting at 12 are apart.
            ASSERT_FALSE(a[0] < b[0] + b[2] && b[0] < a[0] + a[2] && a[1] < b[1] + b[3] && b[1] < a[1] + a[3])
                << i << " overlaps " << j;
        }
}

TEST_F(DynamicFontTexture, MonochromeModeLeavesOnlyEmptyAndFullCoverage)
{
    Font* font = NewDynamicFont(16, kDejaVuSans, 2);
    ASSERT_TRUE(Request(*font, u"Hello world"));
    std::set<uint8_t> values(m_SubData->pixels.begin(), m_SubData->pixels.end());
    // The set is taken over the whole texture, so it also fails if any of the 0xEE fill survives
    // or an unused texel was not cleared.
    EXPECT_EQ(values, (std::set<uint8_t>{0, 255}));
}

// A forced anisotropy level would make samplers that honour it take extra taps around each glyph texel, which
// blurs glyphs drawn texel for texel (bilinear sampling at texel centres is otherwise exact).
TEST_F(DynamicFontTexture, GlyphsAreSampledWithoutAnisotropyWhateverTheQualityForces)
{
    Texture::SetAnisotropicFilteringMode(2, true);
    Texture2D* plain = NewTexture();
    plain->ApplySettings();
    ASSERT_FALSE(m_SubData->params.empty());
    // The control for the rest of the test: unless the forced mode is seen to lift an ordinary
    // texture, a level of 1 on the font's texture would prove nothing.
    ASSERT_EQ(m_SubData->params.back().aniso, 9) << "the forced mode lifts a plain texture's level";

    Font* font = NewDynamicFont(16);
    ASSERT_TRUE(Request(*font, u"O"));
    Texture* texture = font->m_Texture.Dereference();
    ASSERT_NE(texture, nullptr);
    const int32_t id = texture->GetTextureID().m_ID;
    // Returns the levels sent for the font's texture since the last call and clears the capture,
    // so each step is judged by its own uploads only.
    auto sentLevels = [&]
    {
        std::vector<int32_t> levels;
        for (const auto& p : m_SubData->params)
            if (p.texture == id)
                levels.push_back(p.aniso);
        m_SubData->params.clear();
        return levels;
    };
    const struct
    {
        const char* step;
        std::function<void()> run;
    } steps[] = {
        {"loaded", [] {}},
        {"rebuilt larger",
         [&]
         {
             font->GrowDynamicTexture(16);
             EXPECT_TRUE(font->UpdateDynamicTexture());
         }},
        {"quality applied again", [] { Texture::SetAnisotropicFilteringMode(2, true); }},
    };
    for (const auto& s : steps)
    {
        s.run();
        const std::vector<int32_t> levels = sentLevels();
        // Needed because the comparison below builds its expected list from the size of levels,
        // and two empty lists would be equal.
        EXPECT_FALSE(levels.empty()) << s.step;
        EXPECT_EQ(levels, std::vector<int32_t>(levels.size(), 1)) << s.step;
    }
}

// With a time manager counting frames: a rebuild keeps what this frame used.
class DynamicFontRebuild : public DynamicFontTexture
{
protected:
    // TimeManager's class has to be registered before SetUp can produce an instance of it.
    void RegisterMoreClasses() override
    {
        DynamicFontTexture::RegisterMoreClasses();
        RegisterInputSubsystem();
    }
    void SetUp() override
    {
        DynamicFontTexture::SetUp();
        m_Time = static_cast<TimeManager*>(
            Object::Produce(TimeManager::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        GetManagerTable().SetManager(kTimeManagerSlot, m_Time);
        s_Rebuilt = 0;
        // The handler captures nothing and so cannot reach the fixture; it counts into a static,
        // which SetUp resets for each test.
        TextRenderingPrivate::SetTextureRebuiltHandler([](Font&) { ++s_Rebuilt; });
    }
    void TearDown() override
    {
        TextRenderingPrivate::SetTextureRebuiltHandler(nullptr);
        // The slot is cleared before the manager is destroyed, so the table never holds a dangling
        // pointer while the base teardown destroys the fonts.
        GetManagerTable().SetManager(kTimeManagerSlot, nullptr);
        DestroyObjectInstance(m_Time);
        DynamicFontTexture::TearDown();
    }
    // Requests the characters one at a time; the number of rebuilds they caused.
    int RequestEach(Font& font, char16_t first, char16_t last)
    {
        const int before = s_Rebuilt;
        for (char16_t c = first; c <= last; ++c)
            EXPECT_TRUE(Request(font, std::u16string(1, c)));
        return s_Rebuilt - before;
    }

    // Made in SetUp and destroyed in TearDown. Tests call Update on it to begin a new frame.
    TimeManager* m_Time = nullptr;
    static inline int s_Rebuilt = 0;
};

TEST_F(DynamicFontRebuild, AFullTextureIsClearedForThisFramesCharactersOrGrownWhenTheyAreMost)
{
    Font* font = NewDynamicFont(40);
    ASSERT_EQ(font->GetAreaSize(), 256u) << "one area: a full texture rebuilds at once";
    m_Time->Update();
    // The 52 letters fit without a rebuild, so they fill the texture with records belonging to an
    // earlier frame than the requests below.
    EXPECT_EQ(RequestEach(*font, u'A', u'Z'), 0);
    EXPECT_EQ(RequestEach(*font, u'a', u'z'), 0);
    const size_t oldFrame = font->m_CharacterRects.size();
    // A later frame asks for few characters: when they no longer fit the texture is only cleared.
    m_Time->Update();
    int rebuilds = 0;
    char16_t c = 0xC0;
    // The loop increments c before it tests rebuilds, so after it ends c is one past the character
    // that caused the rebuild. That is why c - 1 is checked below.
    for (; c <= 0xFF && rebuilds == 0; ++c)
        rebuilds += RequestEach(*font, c, c);
    ASSERT_EQ(rebuilds, 1) << "notified once";
    EXPECT_EQ(font->m_TextureWidth, 256u);
    EXPECT_EQ(font->m_TextureHeight, 256u) << "few of the records are this frame's: no growth";
    EXPECT_LT(font->m_CharacterRects.size(), oldFrame) << "the earlier frame's characters are gone";
    EXPECT_TRUE(font->HasCharacterInTexture(char16_t(c - 1), 0, 0)) << "the request's own character";
    EXPECT_TRUE(font->HasCharacterInTexture(0xC0, 0, 0)) << "a character of this frame";
    EXPECT_FALSE(font->HasCharacterInTexture('A', 0, 0));

    // One request holding more than the texture can: the characters are most of the records, it grows.
    m_Time->Update();
    std::u16string many;
    for (char16_t d = 0x21; d < 0x7F; ++d)
        many.push_back(d);
    ASSERT_TRUE(Request(*font, many));
    EXPECT_EQ(font->m_TextureWidth, 256u);
    EXPECT_EQ(font->m_TextureHeight, 512u);
    // The growth happened in the middle of the request, so characters placed before it must have
    // been put back into the larger texture.
    for (const char16_t d : many)
        EXPECT_TRUE(font->HasCharacterInTexture(d, 0, 0)) << char(d);
}
} // namespace
