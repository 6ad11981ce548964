#include "Tools/OrvelModel/ModelTool.h"

#include "Tools/CharacterModelWriter/ModelDescription.h"
#include "Tools/CharacterModelWriter/RecordEncoder.h"

#include <cstdio>
#include <cstring>
#include <fstream>

namespace
{
constexpr const char* kUsage = "usage: orvel-model write DESCRIPTION.toml OUT\n";

int Usage(bool asked)
{
    std::fputs(kUsage, asked ? stdout : stderr);
    if (asked)
        std::fputs("write: writes the character model file a TOML description describes\n", stdout);
    return asked ? 0 : 2;
}

int Write(const char* descriptionPath, const char* outPath)
{
    const PuppetWriter::DescriptionRead read = PuppetWriter::ReadDescription(descriptionPath);
    if (read.error)
    {
        std::fprintf(stderr, "%s\n", read.error->Describe().c_str());
        return 1;
    }
    const std::vector<uint8_t> bytes = PuppetWriter::EncodeModel(read.description.data);
    std::ofstream out(outPath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    out.close();
    if (!out)
    {
        std::fprintf(stderr, "%s: cannot write\n", outPath);
        return 1;
    }
    std::printf("orvel-model: wrote %s (%zu bytes, version %d)\n", outPath, bytes.size(),
                int(read.description.data.version));
    return 0;
}
} // namespace

int RunModelTool(int argc, char** argv)
{
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0))
        return Usage(true);
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0)
    {
        std::printf("orvel-model %s\n", ORVEL_VERSION_STRING);
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "write") == 0)
        return Write(argv[2], argv[3]);
    return Usage(false);
}
