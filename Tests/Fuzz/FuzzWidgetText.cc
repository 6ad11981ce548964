// Measures, fits, wraps and prints arbitrary UTF-16 text with the widget
// kit's text engine under fuzzed settings (sizes, scales, densities,
// alignment, wrap area, line limits, spacing, codes, gradients, symbols), on
// a bitmap font (kerning pairs, a wide glyph, symbols drawn from an atlas
// sprite, one of them a prefix of another), on a static engine font and on a
// dynamic one over DejaVu Sans, on the recording device. The first 16 bytes
// are the settings, the rest the text (UTF-16, little-endian). Every print
// appends whole quads, as many texture coordinates and colours as vertices,
// and nothing reads or writes outside the text; every operation ends.
#include "Platform/Calvex/Calvex.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/Recording/RecordingGfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/FastPropertyName.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Scripting/Bindings/IncludedInternalCalls.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/FontFaces.h"
#include "Scripts/EngineAPI/EngineAPI.h"
#include "Scripts/WidgetKit/Core/BufferList.h"
#include "Scripts/WidgetKit/Core/UIAtlas.h"
#include "Scripts/WidgetKit/Core/UIFont.h"
#include "Scripts/WidgetKit/Core/WidgetKitAssembly.h"
#include "Scripts/WidgetKit/Core/WidgetText.h"
#include "Tests/Fuzz/FuzzEngineStart.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace
{
using calvex::Ref;
using OrvelEngine::Color32;
using OrvelEngine::Vector2;
using OrvelEngine::Vector3;
using TextRenderingPrivate::Font;
using WidgetKit::WidgetText;

// ApplySettings reads bytes 0 to 15 without checking bounds, so this is also the shortest input
// the entry point accepts. Text starts at this offset.
constexpr size_t kSettingsSize = 16;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// Picked by three bits of settings byte 2, so half of the choices are ordinary and half are zero,
// negative, huge or NaN. kDensities is indexed by the next three bits, which lets any scale meet
// any density.
constexpr float kScales[8] = {1.0f, 0.5f, 2.0f, 0.75f, 0.0f, -1.0f, 1e30f, kNaN};
constexpr float kDensities[8] = {1.0f, 2.0f, 0.5f, 1.5f, 0.0f, -1.0f, 1e-30f, kNaN};

SystemFontInfo FindNothing(const char*, bool, bool)
{
    return SystemFontInfo();
}
const char* const* NoFallbacks()
{
    static const char* const kNone[] = {nullptr};
    return kNone;
}
// With no system font found and an empty fallback list (just the terminating null), the result for
// an input doesn't depend on the fonts installed on the machine.
const TextRenderingPrivate::SystemFontLookup kNoSystemFonts = {&FindNothing, &NoFallbacks};

// Initialize builds the three fonts once and these references hold them for the whole process, so
// all inputs share them. ApplySettings only points WidgetText at one.
Ref<WidgetKit::UIFont> s_Bitmap;
Ref<OrvelEngine::Font> s_Static;
Ref<OrvelEngine::Font> s_Dynamic;

Ref<OrvelEngine::Font> AsScript(Font* font)
{
    return Ref<OrvelEngine::Font>(static_cast<OrvelEngine::Font*>(GetOrCreateScriptingObject(font)));
}

Ref<OrvelEngine::Font> MakeStaticFont()
{
    auto* font = static_cast<Font*>(Object::Produce(Font::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    font->Reset();
    font->m_FontSize = 16;
    font->m_LineSpacing = 16.0f;
    font->m_Ascent = 12.0f;
    // The space has no width but still advances 4.5, and the other characters advance 9.75, so
    // line widths add up to fractions. Codes outside 32 to 127 get no entry here.
    for (uint32_t c = 32; c < 128; ++c)
        font->AddCharacterInfo(Rectf{0.0f, 0.0f, 0.5f, 0.5f},
                               Rectf{1.0f, 12.0f, c == ' ' ? 0.0f : 8.0f, -15.0f}, c, c % 7 == 0, 0, 0,
                               c == ' ' ? 4.5f : 9.75f);
    return AsScript(font);
}

Ref<OrvelEngine::Font> MakeDynamicFont()
{
    std::ifstream file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    // The extra parentheses around the first iterator matter: without them the line would be
    // parsed as a function declaration.
    const std::vector<char> data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    Texture2D* texture = CreateTexture2DObject();
    auto* font = static_cast<Font*>(Object::Produce(Font::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    font->Reset();
    font->m_ConvertCase = Font::kDynamicConvertCase;
    font->m_FontSize = 16;
    font->m_FontData.assign(data.begin(), data.end());
    font->m_FontNames.emplace_back("Fuzz");
    font->m_Texture = PPtr<Texture>(texture->GetInstanceID());
    // Runs last, once the size, font bytes, name and texture it may need are set.
    font->AfterLoad(0);
    return AsScript(font);
}

// An atlas of a 64 x 32 texture with the symbols' sprite.
Ref<WidgetKit::UIAtlas> MakeAtlas()
{
    auto* texture = static_cast<Texture2D*>(Object::RegisterWithNewInstanceID(
        Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreationModeNormal)));
    texture->InitTexture(64, 32, kTexFormatRGBA32, 0, 1, 1);
    auto* material = static_cast<Orvel::Material*>(Object::RegisterWithNewInstanceID(
        Object::Produce(Orvel::Material::kClassID, 0, kMemBaseObject, kCreationModeNormal)));
    FastPropertyName mainTexture;
    mainTexture.Init("_MainTex");
    // The bare subscript is there for its side effect: it creates the _MainTex entry in the saved
    // properties before SetTextureProperty is called for that name.
    const_cast<OrvelPropertySheet&>(material->GetSavedProperties()).m_TexEnvs[mainTexture];
    material->SetTextureProperty(mainTexture, texture);
    Ref<WidgetKit::UIAtlas> atlas = calvex::New<WidgetKit::UIAtlas>();
    atlas->material =
        Ref<OrvelEngine::Material>(static_cast<OrvelEngine::Material*>(GetOrCreateScriptingObject(material)));
    Ref<WidgetKit::UISpriteData> smile = calvex::New<WidgetKit::UISpriteData>();
    smile->name = calvex::String::FromUtf8("smile");
    // The sprite ends at x 52 and y 14, inside the 64 x 32 texture. The unequal padding makes
    // mixed-up sides show in the layout.
    smile->SetRect(40, 2, 12, 12);
    smile->SetPadding(1, 2, 1, 0);
    atlas->sprites->Add(smile);
    return atlas;
}

// Printable ASCII of varied widths and offsets, some pairs kerned, a wide glyph, and symbols ":)", ":))"
// (listed after its prefix) and "<3", whose sprite the atlas lacks.
Ref<WidgetKit::UIFont> MakeBitmapFont()
{
    Ref<WidgetKit::UIFont> font = calvex::New<WidgetKit::UIFont>();
    WidgetKit::BitmapFontData& data = *font->fontData;
    data.textureWidth = data.textureHeight = 256;
    for (int32_t c = 32; c < 128; ++c)
    {
        Ref<WidgetKit::BitmapGlyph> glyph = data.GetGlyph(c, true);
        // Glyphs sit in 16-pixel cells, 16 to a row, and at most 12 x 12 of a cell is used. For
        // 'A' (65): x 16, y 64, width 6, offsets 1 and 3, advance 8, channel 2.
        glyph->x = (c % 16) * 16;
        glyph->y = (c / 16) * 16;
        glyph->width = c == ' ' ? 0 : 4 + c % 9;
        glyph->height = 12;
        glyph->offsetX = c % 3 - 1;
        glyph->offsetY = 2 + c % 4;
        glyph->advance = c == ' ' ? 5 : 6 + c % 7;
        glyph->channel = c % 5 == 0 ? 1 << (c % 4) : 0;
        // Every third glyph holds one kerning entry, for the code just below its own: 'B' (66)
        // gets -1 for 'A', and 'E' (69) gets -2 for 'D'.
        if (c % 3 == 0)
            glyph->SetKerning(c - 1, -1 - c % 2);
    }
    Ref<WidgetKit::BitmapGlyph> wide = data.GetGlyph(0x4E00, true);
    wide->width = wide->height = wide->advance = 16;
    font->atlas = MakeAtlas();
    const auto text = [](const char* s) { return calvex::String::FromUtf8(s); };
    font->DefineSymbol(text(":)"), text("smile"));
    font->DefineSymbol(text(":))"), text("smile"));
    font->DefineSymbol(text("<3"), text("heart"));
    return font;
}

bool Initialize()
{
    StartQuietFuzzingWithEngineClasses();
    TextRenderingPrivate::SetSystemFontLookup(&kNoSystemFonts);
    GetGraphicsCaps().maxTextureSize = 4096;
    SetGfxDevice(OrvelNew<RecordingGfxDevice>(kMemGfxDevice, RecordingGfxDevice::Options{}));
    RegisterIncludedInternalCalls();
    calvex::StartRuntime(calvex::RuntimeOptions{"CALVEX Root Domain", "v2.0.50727", "", ""});
    calvex::LoadAssembly(GetEngineAPIAssemblyEntry());
    calvex::LoadAssembly(WidgetKit::GetWidgetKitAssemblyEntry());
    // The fonts come last because making them creates textures, a material and script objects,
    // which need the device, the runtime and both assemblies. The font lookup is also replaced
    // before the dynamic font loads.
    s_Bitmap = MakeBitmapFont();
    s_Static = MakeStaticFont();
    s_Dynamic = MakeDynamicFont();
    return true;
}

// Traps instead of using assert, so the checks stay active in builds with NDEBUG and libFuzzer
// records the failing input as a crash.
void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// Reads two bytes, low byte first, and the cast restores the sign: FF FF gives -1 and 00 80 gives
// -32768.
int32_t Int16(const uint8_t* s)
{
    return static_cast<int16_t>(s[0] | (s[1] << 8));
}

// Of kDensities this accepts 1, 2, 0.5 and 1.5, and turns away 0, -1, 1e-30 and NaN.
bool SaneDensity(float density)
{
    return std::isfinite(density) && density >= 0.5f;
}

void ApplySettings(const uint8_t* s)
{
    // The top bit of byte 0 chooses between any signed size, zero and negatives included, and an
    // ordinary one from 4 to 63.
    WidgetText::textSize = (s[0] & 0x80) != 0 ? static_cast<int8_t>(s[1]) : 4 + s[1] % 60;
    WidgetText::sizeScale = kScales[s[2] & 7];
    WidgetText::densityFactor = kDensities[(s[2] >> 3) & 7];
    // The dynamic font at an absurd pixel size would spend the run rasterising: the static one stands in.
    const int32_t font = s[0] % 3 == 2 && !SaneDensity(WidgetText::densityFactor) ? 1 : s[0] % 3;
    // Exactly one of the two font fields is set. Byte 0 also supplies the style: 5 selects the
    // dynamic font (5 % 3 is 2) with style 1, or the static font if the density is 0.
    WidgetText::bitmapFont = font == 0 ? s_Bitmap : nullptr;
    WidgetText::engineFont = font == 1 ? s_Static : font == 2 ? s_Dynamic : nullptr;
    WidgetText::engineStyle = (s[0] >> 2) & 3;
    WidgetText::lineAlignment = s[3] % 6;
    WidgetText::wrapWidth = Int16(s + 4);
    WidgetText::wrapHeight = Int16(s + 6);
    // The box stays within -128 to 127 of the wrap width, so it can be slightly narrower or wider:
    // a width of 100 with byte 8 at F6 (-10) gives 90.
    WidgetText::boxWidth = Int16(s + 4) + static_cast<int8_t>(s[8]);
    WidgetText::boxHeight = WidgetText::wrapHeight;
    WidgetText::lineLimit = static_cast<int8_t>(s[9]);
    WidgetText::parseCodes = (s[10] & 1) != 0;
    WidgetText::useGradient = (s[10] & 2) != 0;
    WidgetText::premultiplied = (s[10] & 4) != 0;
    WidgetText::symbolStyle = s[11] % 3;
    // Quarter steps from -32 to 31.75, so spacing can be negative and fractional: FD is -3 and
    // gives -0.75.
    WidgetText::extraAdvance = static_cast<float>(static_cast<int8_t>(s[12])) / 4.0f;
    WidgetText::extraLineGap = static_cast<float>(static_cast<int8_t>(s[13])) / 4.0f;
    WidgetText::baseColor = OrvelEngine::Color{1.0f, s[14] / 255.0f, 0.5f, s[15] / 255.0f};
    WidgetText::gradientLow = OrvelEngine::Color{0.0f, 0.0f, 1.0f, 1.0f};
    WidgetText::gradientHigh = OrvelEngine::Color{1.0f, 1.0f, 1.0f, 0.5f};
    // Must follow the assignments above, or it would work from the previous input's settings. Bit
    // 3 of byte 10 is inverted: when set, false is passed.
    WidgetText::Update((s[10] & 8) == 0);
}

void CheckPrint(std::u16string_view text)
{
    static Ref<WidgetKit::BufferList<Vector3>> vertices = WidgetKit::NewBufferList<Vector3>();
    static Ref<WidgetKit::BufferList<Vector2>> texCoords = WidgetKit::NewBufferList<Vector2>();
    static Ref<WidgetKit::BufferList<Color32>> colors = WidgetKit::NewBufferList<Color32>();
    // The lists are static and reused between calls, so they are emptied first to make the counts
    // cover this print alone.
    vertices->Clear();
    texCoords->Clear();
    colors->Clear();
    WidgetText::Print(text, *vertices, texCoords.Get(), colors.Get());
    Check(vertices->count % 4 == 0);
    Check(texCoords->count == vertices->count);
    Check(colors->count == vertices->count);
    vertices->Clear();
    // Prints again without the optional lists, to exercise the paths where texture coordinates and
    // colours are null.
    WidgetText::Print(text, *vertices, nullptr, nullptr);
    Check(vertices->count % 4 == 0);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool initialized = Initialize();
    (void)initialized;
    if (size < kSettingsSize)
        return 0;
    ApplySettings(data);
    std::u16string text;
    // A trailing odd byte is dropped: 19 bytes give one unit, from bytes 16 and 17. Units aren't
    // validated, so lone surrogates and zeros reach the engine.
    for (size_t i = kSettingsSize; i + 1 < size; i += 2)
        text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));

    // The size isn't checked; the call is made only to see that measuring ends and stays within
    // the text.
    const OrvelEngine::Vector2 printed = WidgetText::CalculatePrintedSize(text);
    (void)printed;
    const int32_t skip = WidgetText::CalculateOffsetToFit(text);
    // An offset equal to the length is allowed.
    Check(skip >= 0 && skip <= static_cast<int32_t>(text.size()));
    std::u16string wrapped;
    // Bit 4 of byte 10, which ApplySettings leaves unused. Only when it is set is the wrapped
    // length bounded, to one unit more than the text.
    const bool keepLength = (data[10] & 16) != 0;
    WidgetText::WrapText(text, wrapped, keepLength);
    if (keepLength)
        Check(wrapped.size() <= text.size() + 1);
    CheckPrint(text);
    // The wrapped text is printed too, so whatever WrapText produces must also be valid input for
    // Print.
    CheckPrint(wrapped);
    Check(WidgetText::StripCodes(text).size() <= text.size());
    // Drops the fonts from the shared settings, while the static references keep them alive. The
    // other settings stay until the next ApplySettings overwrites them.
    WidgetText::bitmapFont = nullptr;
    WidgetText::engineFont = nullptr;
    return 0;
}
