// libFuzzer target for orvel-build's image import: the input is an image
// file, imported by a `[[textures]]` entry whose settings come from its last
// byte (format, mips, stream data, a cube map from six copies or as a cross)
// and built into objects in memory as orvel-build builds them. It must end as
// a build or one manifest error, never a crash or an overrun. Images whose
// header names a side above 256 are skipped here only, so that one input
// stays within the time limit with the compressors under the sanitizers;
// the builder takes any size the engine takes.
#include "Platform/Calvex/Runtime.h"
#include "Runtime/BaseClasses/PersistentManagerInterface.h"
#include "Runtime/Graphics/Image/ImageDecoder.h"
#include "Runtime/Graphics/Image/JpegDecoder.h"
#include "Runtime/Graphics/Image/PngDecoder.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Startup/EngineStartupTables.h"
#include "Scripts/EngineAPI/EngineAPI.h"
#include "Tests/Fuzz/FuzzSupport.h"
#include "Tools/OrvelBuild/BuildEngine.h"
#include "Tools/OrvelBuild/Manifest.h"
#include "Tools/OrvelBuild/ObjectBuilder.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{
constexpr int32_t kLargestFuzzedSide = 256;
constexpr const char* kFormats[] = {"RGBA32",   "RGB24",    "ARGB4444", "RGB565",    "DXT5",
                                    "ASTC_4x4", "ASTC_6x6", "ASTC_8x8", "ETC2_RGBA8"};
std::string s_Folder;

// The scratch folder goes with the process.
void RemoveFolder()
{
    std::remove((s_Folder + "/image").c_str());
    rmdir(s_Folder.c_str());
}

template <typename Decoder> bool HeaderFits(const uint8_t* data, size_t size)
{
    Decoder decoder;
    ImageMemorySource source{data, size};
    SetDecoderMemorySource(decoder, source);
    return decoder.GetWidth() <= kLargestFuzzedSide && decoder.GetHeight() <= kLargestFuzzedSide;
}

std::string Manifest(uint8_t settings, const std::string& image)
{
    std::string text = "[[scenes]]\npath = \"Assets/A.scene\"\n[[textures]]\nname = \"T\"\n";
    switch ((settings >> 5) & 3)
    {
    case 1:
        text += "faces = [\"" + image + "\", \"" + image + "\", \"" + image + "\", \"" + image + "\", \"" +
                image + "\", \"" + image + "\"]\n";
        break;
    case 2:
        text += "source = \"" + image + "\"\nlayout = \"cross\"\n";
        break;
    default:
        text += "source = \"" + image + "\"\n";
    }
    text += std::string("format = \"") + kFormats[(settings & 0x0F) % 9] + "\"\n";
    text += (settings & 0x10) != 0 ? "mipmaps = true\n" : "mipmaps = false\n";
    if ((settings & 0x80) != 0)
        text += "data = \"stream\"\n";
    return text;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartQuietFuzzing();
    InstallEngineStartupTables();
    static const calvex::AssemblyEntry assemblies[] = {GetEngineAPIAssemblyEntry()};
    calvex::SetAssemblyTable(assemblies, 1);
    char pattern[] = "/tmp/orvel-fuzz-import-XXXXXX";
    if (mkdtemp(pattern) == nullptr)
        return 1;
    s_Folder = pattern;
    std::atexit(RemoveFolder);
    return StartBuildEngine() ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0 && ((data[0] == 0x89 && !HeaderFits<PngDecoder>(data, size)) ||
                     (data[0] == 0xFF && !HeaderFits<JpegDecoder>(data, size))))
        return 0;
    const std::string image = s_Folder + "/image";
    std::FILE* file = std::fopen(image.c_str(), "wb");
    if (file == nullptr || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0)
        std::abort();
    try
    {
        ManifestDocument manifest(Manifest(size > 0 ? data[size - 1] : 0, image), s_Folder + "/fuzz.toml");
        ObjectBuilder builder(manifest);
        SetPersistentManagerInterface(builder.References());
        try
        {
            builder.Build();
        }
        catch (const ManifestError&)
        {
        }
        SetPersistentManagerInterface(GetPersistentManager());
    }
    catch (const ManifestError&)
    {
        std::abort(); // the entry itself is always well formed
    }
    return 0;
}
