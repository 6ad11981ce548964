// Lays arbitrary UTF-16 text out with fuzzed settings (sizes, extents,
// alignment, wrapping, rich text, best fit): markup parsing, the text mesh
// generator, the script text generator and the text-mesh cache, on a static
// font of fixed metrics and on a dynamic one over DejaVu Sans, on the
// recording device. The first 16 bytes are the settings, the rest the text
// (UTF-16, little-endian). Every markup record lies inside the text, the
// generator writes 4 x (limit + 1) vertices without a height limit, and every
// index names a written vertex.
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
#include "Runtime/Text/RichTextMarkup.h"
#include "Runtime/Text/TextGenerator.h"
#include "Runtime/Text/TextMeshCache.h"
#include "Runtime/Text/TextMeshGenerator.h"
#include "Runtime/Text/TextRenderingModule.h"
#include "Tests/Fuzz/FuzzEngineStart.h"
#include "Tests/Fuzz/FuzzSupport.h"

#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
using TextRenderingPrivate::Font;

// Answers each query with a default SystemFontInfo, whatever name or flags it is asked for, so
// layout does not depend on the fonts a machine has installed.
SystemFontInfo FindNothing(const char*, bool, bool)
{
    return SystemFontInfo();
}
// The list holds just its null terminator, so a walk over it ends at once; it is static because
// the caller gets a pointer into it.
const char* const* NoFallbacks()
{
    static const char* const kNone[] = {nullptr};
    return kNone;
}
const TextRenderingPrivate::SystemFontLookup kNoSystemFonts = {&FindNothing, &NoFallbacks};

// Both fonts are made once at start and shared by every input, so whatever changes a font carries
// over to the next run.
Font* s_Static = nullptr;
Font* s_Dynamic = nullptr;

Font* MakeStaticFont()
{
    auto* font = static_cast<Font*>(Object::Produce(Font::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    font->Reset();
    font->m_FontSize = 10;
    font->m_LineSpacing = 12.0f;
    font->m_Ascent = 8.0f;
    // Covers characters 32 to 127; other units have no entry in this font. 'A' gets a rectangle
    // from height 8 down to -2 and an advance of 10, a space no width but still an advance of 5.
    for (uint32_t c = 32; c < 128; ++c)
        font->AddCharacterInfo(Rectf{0.0f, 0.0f, 0.5f, 0.5f},
                               Rectf{1.0f, 8.0f, c == ' ' ? 0.0f : 8.0f, -10.0f}, c, false, 0, 0,
                               c == ' ' ? 5.0f : 10.0f);
    font->m_KerningValues[TextRenderingPrivate::KerningPair{'A', 'V'}] = -2.0f;
    return font;
}

Font* MakeDynamicFont()
{
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::ifstream file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    const std::vector<char> data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    Texture2D* texture = CreateTexture2DObject();
    auto* font = static_cast<Font*>(Object::Produce(Font::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    font->Reset();
    font->m_ConvertCase = Font::kDynamicConvertCase;
    font->m_FontSize = 16;
    font->m_FontData.assign(data.begin(), data.end());
    font->m_FontNames.emplace_back("Fuzz");
    font->m_Texture = PPtr<Texture>(texture->GetInstanceID());
    // Runs last, so that loading finds the font bytes, the name and the texture already in place.
    font->AfterLoad(0);
    return font;
}

// Traps on the spot, so a broken rule ends the process as a crash the fuzzer records.
void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// Reads s[0] to s[15], so the caller must pass 16 bytes. The same bytes drive all three layout
// paths, and s[6] is a set of eight flags shared between them.
void LayOut(Font& font, const std::vector<uint16_t>& text, const uint8_t* s)
{
    const int32_t length = int32_t(text.size());
    TextRenderingPrivate::TextMeshSettings settings;
    settings.size = int32_t(s[0]) * 2;
    // Two bytes, low one first, shifted by 100: the range is -100 to 65435, so negative and zero
    // widths occur (100 and 0 give 0).
    settings.extentsX = float(int32_t(s[1] | (s[2] << 8)) - 100);
    // The exact vertex count checked below holds only without a height limit.
    settings.extentsY = FLT_MAX;
    settings.richText = (s[6] & 2) != 0;
    settings.style = s[10] & 3;
    // 32 means a scale of 1; the range runs from 0 to just under 8.
    settings.scale = float(s[11]) / 32.0f;
    settings.lineSpacing = float(s[12]) / 64.0f;
    settings.alignment = s[5] % 3;
    settings.tabSize = s[13] % 8;
    settings.pixelCorrect = (s[6] & 8) != 0;
    settings.pixelScale = 1.0f + float(s[14] & 3);
    settings.alignByGeometry = (s[6] & 32) != 0;
    // Four vertices per unit and four more: 3 units get 16, and empty text still gets 4.
    dynamic_array<UIVertex> vertices(size_t(length) * 4 + 4, UIVertex::Default(), kMemTempAlloc);
    TextRenderingPrivate::TextMeshGenerator generator(text.data(), length, font, settings, vertices);
    generator.Prepare();
    generator.Generate();
    const int32_t written = generator.GetVertexCount();
    Check(written == 4 * (generator.GetCharacterLimit() + 1));
    for (int32_t m = 0; m < TextRenderingPrivate::TextMeshGenerator::kMaxMaterials; ++m)
        for (const uint16_t index : generator.GetIndices(m))
            Check(index < written);

    TextRenderingPrivate::TextGeneratorSettings script;
    script.fontSize = int32_t(s[0]) * 2;
    script.scaleFactor = settings.scale;
    script.lineSpacing = settings.lineSpacing;
    script.fontStyle = settings.style;
    script.richText = settings.richText;
    script.resizeTextForBestFit = (s[6] & 4) != 0;
    // The two bounds come from separate bytes, so the minimum may exceed the maximum.
    script.resizeTextMinSize = s[8];
    script.resizeTextMaxSize = s[9];
    script.verticalOverflow = s[6] >> 7;
    script.horizontalOverflow = (s[6] >> 6) & 1;
    script.updateBounds = (s[6] & 1) != 0;
    script.textAnchor = s[7] % 10;
    script.extents = Vector2f(settings.extentsX, float(int32_t(s[3] | (s[4] << 8)) - 100));
    script.pivot = Vector2f(0.5f, 0.5f);
    script.generateOutOfBounds = (s[6] & 16) != 0;
    std::string utf8;
    // Every unit becomes exactly one byte. A zero unit turns into '?', since it would otherwise
    // end the C string early, while ASCII markup passes unchanged.
    for (const uint16_t unit : text)
        utf8.push_back(char(unit >= 32 && unit < 128 ? unit : (unit == '\n' ? '\n' : '?')));
    TextRenderingPrivate::TextGeneratorResults results;
    TextRenderingPrivate::PopulateTextGenerator(results, utf8.c_str(), &font, ColorRGBAf(1, 1, 1, 1), script);
    Check(results.vertices.size() == size_t(results.vertexCount));

    TextRenderingPrivate::TextMeshCacheEntry* entry = TextRenderingPrivate::GetTextMesh(
        text.data(), length, &font, s[7] % 10, s[5] % 4, settings.richText, settings.pixelCorrect,
        ColorRGBA32(255, 255, 255, 255), settings.size, settings.extentsX, float(settings.tabSize),
        settings.lineSpacing, settings.pixelScale, settings.style);
    // The lookup may give no entry, and then there is nothing to ask for a cursor.
    if (entry != nullptr)
    {
        // Indices run from -3 to 252, so they fall before the start and past the end of short
        // texts.
        TextRenderingPrivate::GetTextMeshCursorPosition(*entry, Rectf{0, 0, 100, 100}, int32_t(s[15]) - 3);
        TextRenderingPrivate::GetTextMeshCursorIndex(*entry, Rectf{0, 0, 100, 100},
                                                     Vector2f(float(s[1]), float(s[3])));
    }
}
} // namespace

// Order matters: the engine classes must exist before fonts are produced, and the font lookup,
// texture limit and device are set before the dynamic font loads.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartQuietFuzzingWithEngineClasses();
    TextRenderingPrivate::SetSystemFontLookup(&kNoSystemFonts);
    GetGraphicsCaps().maxTextureSize = 4096;
    SetGfxDevice(OrvelNew<RecordingGfxDevice>(kMemGfxDevice, RecordingGfxDevice::Options{}));
    s_Static = MakeStaticFont();
    s_Dynamic = MakeDynamicFont();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Bytes a short input does not supply stay zero, and its text is empty.
    uint8_t settings[16] = {};
    for (size_t i = 0; i < 16 && i < size; ++i)
        settings[i] = data[i];
    std::vector<uint16_t> text;
    // An odd last byte is dropped: 19 bytes give one unit, from bytes 16 and 17.
    for (size_t i = 16; i + 1 < size; i += 2)
        text.push_back(uint16_t(data[i] | (data[i + 1] << 8)));

    std::vector<TextRenderingPrivate::FormatChange> changes;
    // Markup is parsed here whatever the rich text flag says.
    TextRenderingPrivate::ParseRichTextFormatChanges(text.data(), int32_t(text.size()), changes);
    for (const TextRenderingPrivate::FormatChange& change : changes)
        Check(change.start >= 0 && change.length >= 0 &&
              change.start + change.length <= int32_t(text.size()));

    LayOut(*s_Static, text, settings);
    LayOut(*s_Dynamic, text, settings);
    // Drops this input's cached meshes, so the next input builds its own.
    ClearTextMeshCache();
    return 0;
}
