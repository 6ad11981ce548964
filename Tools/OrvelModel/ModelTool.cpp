/*
 * Picks one of the tool's commands from the argument count and the first word, runs it and turns
 * its outcome into the process exit code. Writing goes from a description through the encoder to a
 * file; dumping goes from a file's bytes through LoadModelFile to printed lines. Evaluation has
 * its arguments parsed first and is then carried out by EvalModel. A command line that fits no
 * form ends in the usage text and code 2.
 */
#include "Tools/OrvelModel/ModelTool.h"

#include "Tools/CharacterModelWriter/ModelDescription.h"
#include "Tools/CharacterModelWriter/RecordEncoder.h"
#include "Tools/OrvelModel/ModelDump.h"
#include "Tools/OrvelModel/ModelEval.h"
#include "Tools/OrvelModel/ModelFileLoad.h"

#include <cstdio>
#include <cstring>
#include <fstream>

namespace
{
constexpr const char* kUsage =
    "usage: orvel-model write DESCRIPTION.toml OUT\n"
    "       orvel-model dump FILE\n"
    "       orvel-model eval FILE [--set ID=V]... [--part ID=OPACITY]... [--frames N]\n";

// Help that was asked for goes to standard output with the longer text and gives 0; a wrong
// command line gets the short form on standard error and 2.
int Usage(bool asked)
{
    std::fputs(kUsage, asked ? stdout : stderr);
    if (asked)
        std::fputs(
            "write: writes the character model file a TOML description describes\n"
            "dump: prints a character model file as the character library reads it\n"
            "eval: loads a model file through the character library, sets the parameters and part\n"
            "  opacities, updates it N times (1 by default) and prints the calls of one draw pass:\n"
            "  BeginDraw, SetDrawable ID, DrawTexture texture T opacity O blend B indices N points X Y ...,\n"
            "  EndDraw (values to 6 significant digits); what the library logs goes to standard error\n",
            stdout);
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
    // The description is read and encoded before the output is opened, since trunc empties an
    // existing file: a refused description leaves that file untouched.
    const std::vector<uint8_t> bytes = PuppetWriter::EncodeModel(read.description.data);
    std::ofstream out(outPath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Closing flushes the buffer, so the test below also catches a failure, such as a full disk,
    // that write itself did not show.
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
int Dump(const char* path)
{
    std::vector<uint8_t> bytes;
    std::string error;
    if (!ReadModelBytes(path, bytes, error))
    {
        std::fprintf(stderr, "%s: %s\n", path, error.c_str());
        return 1;
    }
    const LoadedModel loaded = LoadModelFile(bytes);
    if (loaded.data.IsNull())
    {
        if (!loaded.error.empty())
            std::fprintf(stderr, "%s: %s\n", path, loaded.error.c_str());
        else
            std::fprintf(stderr, "%s: nothing loaded (error flags %d)\n", path, int(loaded.errorFlags));
        return 1;
    }
    for (const std::string& line : DumpModel(loaded.data, loaded.version))
        std::printf("%s\n", line.c_str());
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
    if (argc == 3 && std::strcmp(argv[1], "dump") == 0)
        return Dump(argv[2]);
    if (argc >= 3 && std::strcmp(argv[1], "eval") == 0)
    {
        EvalRequest request;
        std::string reason;
        // Skips the program name and the command: for "eval FILE --frames 3" argc is 5 and the
        // parser gets 3 arguments, starting at FILE.
        if (!ParseEvalRequest(argc - 2, argv + 2, request, reason))
        {
            std::fprintf(stderr, "orvel-model: %s\n", reason.c_str());
            return Usage(false);
        }
        return EvalModel(request);
    }
    return Usage(false);
}
