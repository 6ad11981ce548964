// libFuzzer target for orvel-model's description reader: any text is read
// as a character model description (its textures found in a folder of the
// PNGs the seeds name) and must end as one refusal naming a line and a key,
// or as records the encoder writes into a file the library's validator
// keeps: every keyed array one entry per key combination, meshes indexing
// only their points, every float finite, draw orders within their bound:
// never a crash, an overrun or a runaway allocation. The character's keys name
// motion files and voices of the folder too (one motion file the writer
// refuses), and every read character's files are written.
#include "Scripts/CharacterModel/Runtime/ModelLimits.h"
#include "Tools/CharacterModelWriter/CharacterFiles.h"
#include "Tools/CharacterModelWriter/ModelDescription.h"
#include "Tools/CharacterModelWriter/RecordEncoder.h"

#include <png.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace
{
// A folder holding the PNGs of the seeds: the sample's and the tests' names, 16 x 16 pixels each.
std::string TextureFolder()
{
    char pattern[] = "/tmp/orvel-fuzz-description-XXXXXX";
    if (mkdtemp(pattern) == nullptr)
        std::abort();
    std::vector<uint8_t> rgba(16 * 16 * 4, 200);
    for (const char* name : {"skin.png", "hair.png", "white.png", "dark.png", "glow.png", "t.png"})
    {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = 16;
        image.height = 16;
        image.format = PNG_FORMAT_RGBA;
        if (png_image_write_to_file(&image, (std::string(pattern) + "/" + name).c_str(), 0, rgba.data(), 0,
                                    nullptr) == 0)
            std::abort();
    }
    std::filesystem::create_directory(std::string(pattern) + "/motions");
    const std::pair<const char*, const char*> files[] = {
        {"motions/idle.mtn", "$fps=30\n$fadein=500\nHeadAngleX=0,10,0\nVISIBLE:ArmA=1\n"},
        {"motions/tap.mtn", "HairAngle=1\n$fadeout:HairAngle=200\nLAYOUT:X=0.5\n"},
        {"motions/bad.mtn", "HeadAngleX=1e3\n"},
        {"tone-a.wav", "RIFF"}};
    for (const auto& [name, text] : files)
        if (!(std::ofstream(std::string(pattern) + "/" + name) << text))
            std::abort();
    return pattern;
}

void CheckKeyed(int64_t combinations, size_t entries)
{
    if (int64_t(entries) != combinations)
        std::abort();
}

void CheckFinite(const std::vector<float>& values)
{
    for (float value : values)
        if (!std::isfinite(value))
            std::abort();
}

void CheckFinite(const std::vector<std::vector<float>>& arrays)
{
    for (const std::vector<float>& values : arrays)
        CheckFinite(values);
}

void CheckRecords(const PuppetWriter::PuppetData& data)
{
    for (const PuppetWriter::PuppetPart& part : data.parts)
    {
        for (const PuppetWriter::Deformer& deformer : part.deformers)
        {
            const int64_t combinations = deformer.keys.CombinationCount();
            CheckKeyed(combinations, deformer.opacities.size());
            CheckKeyed(combinations, deformer.kind == PuppetWriter::DeformerKind::Affine
                                         ? deformer.frames.size()
                                         : deformer.points.size());
        }
        for (const PuppetWriter::MeshDrawable& drawable : part.drawables)
        {
            const int64_t combinations = drawable.keys.CombinationCount();
            CheckKeyed(combinations, drawable.points.size());
            CheckKeyed(combinations, drawable.orders.size());
            CheckKeyed(combinations, drawable.opacities.size());
            if (drawable.indices.size() != size_t(3 * drawable.triangleCount) ||
                drawable.uvs.size() != size_t(2 * drawable.pointCount))
                std::abort();
            for (int32_t index : drawable.indices)
                if (index < 0 || index >= drawable.pointCount)
                    std::abort();
            for (int32_t order : drawable.orders)
                if (order < -Puppet::kMaxDrawOrder || order > Puppet::kMaxDrawOrder)
                    std::abort();
            CheckFinite(drawable.points);
            CheckFinite(drawable.uvs);
            CheckFinite(drawable.opacities);
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string folder = TextureFolder();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const PuppetWriter::DescriptionRead read = PuppetWriter::ReadDescriptionText(text, folder + "/d.toml");
    if (read.error)
    {
        if (read.error->key.empty() || read.error->message.empty())
            std::abort();
        return 0;
    }
    CheckRecords(read.description.data);
    const PuppetWriter::CharacterFiles files =
        PuppetWriter::WriteCharacterFiles(read.description, "c", {"t.png"});
    if (files.setting.text.empty() || files.setting.text.back() != '\n')
        std::abort();
    const std::vector<uint8_t> bytes = PuppetWriter::EncodeModel(read.description.data);
    if (bytes.size() < 4 || bytes[0] != 'm' || bytes[3] != read.description.data.version)
        std::abort();
    return 0;
}
