// Loads arbitrary bytes as a dynamic font's file (faces from the bytes alone:
// the platform lookup finds no system font) and requests a string at sizes 1,
// 16 and 500 in styles 0 to 3, in the rendering mode the last byte picks, on
// the recording device. Whatever the bytes hold, nothing crashes or leaks and
// every character record lies inside the font texture. The content builder's
// bitmap-font writer then rasterises the same bytes as a file, with kerning,
// at the size the last byte picks: it refuses them with a reason and nothing
// else, or every glyph lies on its sheet.
#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/Recording/RecordingGfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Player/ObjectRegistryStartup.h"
#include "Runtime/Startup/IncludedClasses.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/FontFaces.h"
#include "Tests/Fuzz/FuzzEngineStart.h"
#include "Tests/Fuzz/FuzzSupport.h"
#include "Tools/OrvelBuild/GlyphSheet.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
using TextRenderingPrivate::CharacterInfo;
using TextRenderingPrivate::Font;

SystemFontInfo FindNothing(const char*, bool, bool)
{
    return SystemFontInfo();
}
const char* const* NoFallbacks()
{
    static const char* const kNone[] = {nullptr};
    return kNone;
}
const TextRenderingPrivate::SystemFontLookup kNoSystemFonts = {&FindNothing, &NoFallbacks};

// Characters the seeds hold, some they do not, a tab and a line feed.
const uint16_t kText[] = {'H', 'e', 'l', 'l', 'o', '=', 'w', ' ', 'A', 'i', '\t', '\n', 0xE9, 0x4E00, 0x81};

bool Inside(float start, float extent)
{
    const float low = extent < 0.0f ? start + extent : start;
    const float high = extent < 0.0f ? start : start + extent;
    return low >= -1e-6f && high <= 1.0f + 1e-6f;
}

void CheckGlyphSheet(const uint8_t* data, size_t size)
{
    static const std::string path = "/tmp/FuzzFontFile-" + std::to_string(getpid()) + ".ttf";
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    // Each once, as the builder asks for them; a kerned pair among them.
    const std::vector<int32_t> characters{'H', 'e', 'l', 'o', 'A', 'V', 'w', ' ', 0xE9};
    const int32_t pixelSize = size > 0 ? 1 + data[size - 1] % 40 : 16;
    const GlyphSheet sheet = RasteriseGlyphSheet(path, pixelSize, characters, true, 512);
    if (!sheet.error.empty())
    {
        if (!sheet.glyphs.empty() || !sheet.rgba.empty())
            __builtin_trap();
        return;
    }
    if (sheet.glyphs.size() != characters.size() ||
        sheet.rgba.size() != size_t(sheet.size) * size_t(sheet.size) * 4)
        __builtin_trap();
    for (const SheetGlyph& glyph : sheet.glyphs)
        if (glyph.x < 0 || glyph.y < 0 || glyph.width < 0 || glyph.height < 0 ||
            glyph.x + glyph.width > sheet.size || glyph.y + glyph.height > sheet.size)
            __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartQuietFuzzingWithEngineClasses();
    TextRenderingPrivate::SetSystemFontLookup(&kNoSystemFonts);
    GetGraphicsCaps().maxTextureSize = 4096;
    SetGfxDevice(OrvelNew<RecordingGfxDevice>(kMemGfxDevice, RecordingGfxDevice::Options{}));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Texture2D* texture = CreateTexture2DObject();
    auto* font = static_cast<Font*>(Object::Produce(Font::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    font->Reset();
    font->m_ConvertCase = Font::kDynamicConvertCase;
    font->m_FontSize = 16;
    font->m_FontRenderingMode = size > 0 ? data[size - 1] & 3 : 0;
    font->m_FontData.assign(reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + size);
    font->m_FontNames.emplace_back("Fuzz");
    font->m_Texture = PPtr<Texture>(texture->GetInstanceID());
    font->AfterLoad(0);
    for (const int32_t fontSize : {1, 16, 500})
        for (int32_t style = 0; style < 4; ++style)
            font->RequestCharactersInTexture(kText, int32_t(sizeof(kText) / sizeof(kText[0])), fontSize,
                                             style);
    for (const CharacterInfo& info : font->m_CharacterRects)
        if (!Inside(info.uv.x, info.uv.width) || !Inside(info.uv.y, info.uv.height))
            __builtin_trap();
    DestroyObjectInstance(font);
    DestroyObjectInstance(texture);
    CheckGlyphSheet(data, size);
    return 0;
}
