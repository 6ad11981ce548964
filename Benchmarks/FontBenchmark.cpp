// Dynamic fonts on the recording device, each against what it stands on, in one run:
// 1,000 distinct characters at size 16 requested into a fresh font (rasterised, packed,
// uploaded, the texture grown as they need) against FT_Load_Glyph + FT_Render_Glyph over
// the same face; a request of characters already in the texture against lookups in a
// plain 256-entry table.
#include "Benchmarks/Support/BenchmarkEngineClassesMain.h"
#include "Benchmarks/Support/BenchmarkFiles.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/Recording/RecordingGfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/FontFaces.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace
{
using TextRenderingPrivate::Font;

// The fonts here are FreshFont objects built on the bytes of one DejaVu file. StartRecordingDevice
// has to run before the first of them: it installs a system font lookup that finds nothing, so the
// machine's own fonts stay out, and sets the graphics device. DistinctCharacters then picks codes
// the face can draw, and both thousand-character benchmarks use that list. The table benchmark
// needs none of this and works on plain memory.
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

// Read once and kept. If the file cannot be opened the vector is empty, and no error is raised
// here.
const std::vector<char>& DejaVuSans()
{
    static const std::vector<char> data = []
    {
        std::ifstream file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }();
    return data;
}

// The members are created in the order declared, so both objects exist when the constructor fills
// the fields, and AfterLoad is called once they are set. The destructor drops the font first
// because it refers to the texture.
struct FreshFont
{
    Texture2D* texture = CreateTexture2DObject();
    Font* font = static_cast<Font*>(Object::Produce(Font::kClassID, 0, kMemBaseObject, kCreationModeNormal));

    FreshFont()
    {
        font->Reset();
        font->m_ConvertCase = Font::kDynamicConvertCase;
        font->m_FontSize = 16;
        font->m_FontData.assign(DejaVuSans().begin(), DejaVuSans().end());
        font->m_FontNames.emplace_back("Arial");
        font->m_Texture = PPtr<Texture>(texture->GetInstanceID());
        font->AfterLoad(1);
    }
    ~FreshFont()
    {
        DestroyObjectInstance(font);
        DestroyObjectInstance(texture);
    }
    // The face belongs to the font, so it is valid while this FreshFont lives. The map must hold
    // at least one face.
    FT_Face Face() const { return font->GetFaceMap().begin()->second; }
};

// The first 1,000 codes from '!' up that the face draws.
const std::vector<uint16_t>& DistinctCharacters()
{
    static const std::vector<uint16_t> codes = []
    {
        FreshFont probe;
        std::vector<uint16_t> found;
        // Glyph index 0 is FreeType's missing glyph. The bound of 0xFFFF keeps the codes within 16
        // bits and ends the search if the face has fewer than 1,000.
        for (uint32_t code = 0x21; found.size() < 1000 && code < 0xFFFF; ++code)
            if (FT_Get_Char_Index(probe.Face(), code) != 0)
                found.push_back(uint16_t(code));
        return found;
    }();
    return codes;
}

void StartRecordingDevice()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    TextRenderingPrivate::SetSystemFontLookup(&kNoSystemFonts);
    GetGraphicsCaps().maxTextureSize = 4096;
    SetGfxDevice(OrvelNew<RecordingGfxDevice>(kMemGfxDevice, RecordingGfxDevice::Options{}));
}

void BM_FontRequestsThousandNewCharacters(benchmark::State& state)
{
    StartRecordingDevice();
    const std::vector<uint16_t>& codes = DistinctCharacters();
    for (auto _ : state)
    {
        // Building and destroying the font stay out of the timing. Each pass needs a new one, as a
        // used font would already hold the characters.
        state.PauseTiming();
        auto fresh = std::make_unique<FreshFont>();
        state.ResumeTiming();
        if (!fresh->font->RequestCharactersInTexture(codes.data(), int32_t(codes.size()), 0, 0))
            state.SkipWithError("request failed");
        state.PauseTiming();
        fresh.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(codes.size()));
}
BENCHMARK(BM_FontRequestsThousandNewCharacters)->Unit(benchmark::kMillisecond);

void BM_FreeTypeRendersThousandGlyphs(benchmark::State& state)
{
    StartRecordingDevice();
    const std::vector<uint16_t>& codes = DistinctCharacters();
    FreshFont fresh;
    FT_Face face = fresh.Face();
    for (auto _ : state)
    {
        // Sizes are in 1/64 point, so 16 points are 1024, and at 72 dpi a point is a pixel: 16
        // pixels to the em.
        FT_Set_Char_Size(face, 0, 16 * 64, 72, 72);
        for (const uint16_t code : codes)
        {
            // The face has one glyph slot that the next load overwrites, so each glyph is rendered
            // before moving on.
            FT_Load_Glyph(face, FT_Get_Char_Index(face, code), FT_LOAD_NO_HINTING);
            FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL);
            benchmark::DoNotOptimize(face->glyph->bitmap.buffer);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(codes.size()));
}
BENCHMARK(BM_FreeTypeRendersThousandGlyphs)->Unit(benchmark::kMillisecond);

// A line of text whose characters are all in the texture already.
const std::u16string kLine = u"The quick brown fox jumps over the lazy dog, 0123456789 times!";

void BM_FontRequestsPresentCharacters(benchmark::State& state)
{
    StartRecordingDevice();
    FreshFont fresh;
    const auto* line = reinterpret_cast<const uint16_t*>(kLine.data());
    // Brings the line's characters into the texture before the timing starts, so the loop meets no
    // new ones.
    fresh.font->RequestCharactersInTexture(line, int32_t(kLine.size()), 0, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(fresh.font->RequestCharactersInTexture(line, int32_t(kLine.size()), 0, 0));
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kLine.size()));
}
BENCHMARK(BM_FontRequestsPresentCharacters);

void BM_DirectTableLookups(benchmark::State& state)
{
    // A nonzero advance marks a character as present. The line is plain ASCII, so its codes fit
    // the 256 entries.
    std::array<TextRenderingPrivate::CharacterInfo, 256> table{};
    for (const char16_t c : kLine)
        table[c].advance = 1.0f;
    // The same work a present character needs: its record found and stamped with the frame.
    int32_t frame = 0;
    for (auto _ : state)
    {
        ++frame;
        bool all = true;
        for (const char16_t c : kLine)
        {
            if (c < 32)
                continue;
            TextRenderingPrivate::CharacterInfo& info = table[uint8_t(c)];
            all &= info.advance != 0.0f;
            info.lastUsedFrame = frame;
        }
        benchmark::DoNotOptimize(all);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kLine.size()));
}
BENCHMARK(BM_DirectTableLookups);
} // namespace

[[maybe_unused]] static const bool s_Main =
    benchmark_files::SetMain(__FILE__, &RunBenchmarksWithEngineClasses);
