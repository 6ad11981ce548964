#pragma once

#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/FontFaces.h"
#include "Runtime/Text/TextRegistration.h"
#include "Tests/Runtime/Graphics/Textures/Texture2DTestSupport.h"

#include <fstream>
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
