#pragma once

#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/FontFaces.h"
#include "Runtime/Text/FreeTypeLibrary.h"
#include "Runtime/Text/TextRegistration.h"
#include "Tests/Runtime/Graphics/Textures/Texture2DTestSupport.h"

#include <fstream>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <iterator>
#include <string>
#include <vector>

// DejaVu Sans of fonts-dejavu-core, the built-in font's file.
constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kDejaVuSansBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

inline std::vector<char> ReadFontFile(const char* path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// FreeType's bitmap of a character from the same file, made as the module makes its library.
struct ReferenceGlyph
{
    int32_t width = 0, rows = 0;
    std::vector<uint8_t> bytes;
};

class ReferenceFace
{
public:
    explicit ReferenceFace(const char* path) : m_Data(ReadFontFile(path))
    {
        TextRenderingPrivate::InitializeFreeTypeLibrary(m_Library,
                                                        TextRenderingPrivate::GetFreeTypeMemoryTemplate());
        FT_New_Memory_Face(m_Library, reinterpret_cast<const FT_Byte*>(m_Data.data()), FT_Long(m_Data.size()),
                           0, &m_Face);
    }
    ~ReferenceFace()
    {
        FT_Done_Face(m_Face);
        TextRenderingPrivate::DoneFreeTypeLibrary(m_Library);
    }
    ReferenceGlyph Render(uint32_t code, int32_t size, FT_Fixed widen = 0x10000, FT_Fixed shear = 0)
    {
        FT_Matrix matrix{widen, shear, 0, 0x10000};
        FT_Set_Transform(m_Face, &matrix, nullptr);
        FT_Set_Pixel_Sizes(m_Face, 0, FT_UInt(size));
        FT_Load_Glyph(m_Face, FT_Get_Char_Index(m_Face, code), FT_LOAD_NO_HINTING);
        FT_Render_Glyph(m_Face->glyph, FT_RENDER_MODE_NORMAL);
        const FT_Bitmap& bitmap = m_Face->glyph->bitmap;
        ReferenceGlyph glyph{int32_t(bitmap.width), int32_t(bitmap.rows), {}};
        for (uint32_t row = 0; row < bitmap.rows; ++row)
            glyph.bytes.insert(glyph.bytes.end(), bitmap.buffer + row * bitmap.pitch,
                               bitmap.buffer + row * bitmap.pitch + bitmap.width);
        return glyph;
    }

private:
    std::vector<char> m_Data;
    FT_Library m_Library = nullptr;
    FT_Face m_Face = nullptr;
};

// The glyph of a character as a copy of the font texture (rows as uploaded)
// holds it, turned back when it is stored rotated.
inline ReferenceGlyph GlyphInTexture(TextRenderingPrivate::Font& font, uint32_t code, int32_t style,
                                     const std::vector<uint8_t>& pixels, int32_t texWidth, int32_t texHeight)
{
    Rectf vert, uv;
    bool flipped = false;
    font.GetCharacterInfo(code, 0, style, vert, uv, flipped);
    const int32_t x0 = int32_t(uv.x * float(texWidth) + 0.5f);
    const int32_t w = int32_t(uv.width * float(texWidth) + 0.5f);
    const int32_t h = int32_t(-uv.height * float(texHeight) + 0.5f);
    const int32_t y0 = int32_t(uv.y * float(texHeight) + 0.5f) - h;
    auto at = [&](int32_t x, int32_t y)
    { return pixels[size_t(y0 + y) * size_t(texWidth) + size_t(x0 + x)]; };
    ReferenceGlyph glyph;
    glyph.width = flipped ? h : w;
    glyph.rows = flipped ? w : h;
    for (int32_t j = 0; j < glyph.rows; ++j)
        for (int32_t i = 0; i < glyph.width; ++i)
            // Turned: bitmap row j, column i was stored at row W-1-i, column H-1-j.
            glyph.bytes.push_back(flipped ? at(glyph.rows - 1 - j, glyph.width - 1 - i) : at(i, j));
    return glyph;
}

// The texture fixture with the font class (FreeType made by its start-up) and
// a platform lookup that finds no system font, so faces come from the fonts'
// own data; fonts made here are destroyed before FreeType goes.
class FontTest : public Texture2DTest
{
protected:
    void SetUp() override
    {
        Texture2DTest::SetUp();
        TextRenderingPrivate::SetSystemFontLookup(&kNoSystemFonts);
    }
    void TearDown() override
    {
        for (TextRenderingPrivate::Font* font : m_Fonts)
            DestroyObjectInstance(font);
        m_Fonts.clear();
        Texture2DTest::TearDown();
        TextRenderingPrivate::SetSystemFontLookup(nullptr);
    }
    void RegisterMoreClasses() override { RegisterTextSubsystem(); }

    TextRenderingPrivate::Font* NewFont()
    {
        auto* font = static_cast<TextRenderingPrivate::Font*>(
            Object::Produce(TextRenderingPrivate::Font::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        font->Reset();
        m_Fonts.push_back(font);
        return font;
    }
    // A dynamic font over a font file with its own texture, loaded.
    TextRenderingPrivate::Font* NewDynamicFont(int32_t size, const char* path = kDejaVuSans, int32_t mode = 0)
    {
        TextRenderingPrivate::Font* font = NewFont();
        font->SetName("Dynamic");
        font->m_ConvertCase = TextRenderingPrivate::Font::kDynamicConvertCase;
        font->m_FontSize = size;
        font->m_FontRenderingMode = mode;
        const std::vector<char> data = ReadFontFile(path);
        font->m_FontData.assign(data.begin(), data.end());
        font->m_FontNames.emplace_back("Arial");
        font->m_Texture = PPtr<Texture>(NewTexture()->GetInstanceID());
        font->AfterLoad(0);
        return font;
    }
    std::vector<std::string> ErrorTexts() const { return Errors(); }

    static SystemFontInfo FindNothing(const char*, bool, bool) { return SystemFontInfo(); }
    static const char* const* NoFallbacks()
    {
        static const char* const kNone[] = {nullptr};
        return kNone;
    }
    static constexpr TextRenderingPrivate::SystemFontLookup kNoSystemFonts = {&FindNothing, &NoFallbacks};

    std::vector<TextRenderingPrivate::Font*> m_Fonts;
};
