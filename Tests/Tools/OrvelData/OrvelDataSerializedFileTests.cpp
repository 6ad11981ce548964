/*
 * Writes small serialized files and runs the inspect, dump and archive commands on them
 * in-process, checking the exit status and the text of each output stream. Two hooks append what
 * the commands print to strings owned by the fixture: plain printf output to one, errors and other
 * log levels to the other. File-level pointers lead the hooks to those strings, so they are set
 * before the hooks and are valid only between SetUp and TearDown. Further tests damage the bytes
 * of a good file and compare the reason given for the refusal.
 */
#include "Runtime/Serialize/SerializedFileTestSupport.h"

#include "Tools/OrvelData/OrvelDataCommand.h"
#include "Tools/OrvelData/ToolErrors.h"

#include <cstdarg>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

namespace
{
std::string* s_Output = nullptr;
std::string* s_Errors = nullptr;

void CaptureErrors(const char* text)
{
    *s_Errors += text;
}

// Log entries of the engine go with the errors, as the tool's own hook sends them.
int CaptureConsole(int32_t level, const char* format, va_list arguments)
{
    // Formatting uses up a va_list, so the copy serves to measure the text and the original to
    // write it.
    va_list copy;
    va_copy(copy, arguments);
    int length = vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(static_cast<size_t>(length), '\0');
    // The size passed counts the terminating NUL, which lands on the string's own terminator;
    // without the extra one the last character would be cut.
    vsnprintf(text.data(), text.size() + 1, format, arguments);
    *(level == kConsoleLevelPrintf ? s_Output : s_Errors) += text;
    return 0;
}

// Runs the inspect and dump subcommands in-process with their console output captured.
class OrvelDataSerializedFileThreaded : public SerializedFileThreaded
{
protected:
    void SetUp() override
    {
        SerializedFileThreaded::SetUp();
        // The pointers come before the hooks, which write through them without a null check.
        s_Output = &m_Output;
        s_Errors = &m_ErrorOutput;
        SetConsolePrintHook(&CaptureConsole);
        SetErrorHook(&CaptureErrors);
    }
    void TearDown() override
    {
        // The error hook goes first, since a late error would otherwise be appended through a null
        // pointer.
        SetErrorHook(nullptr);
        s_Errors = nullptr;
        s_Output = nullptr;
        SerializedFileThreaded::TearDown();
    }

    // Clears both captures first, so Printed and the checks after a run see the text of the latest
    // command only. Returns the command's exit status.
    int Run(const OrvelDataCommand& command, std::initializer_list<std::string> arguments)
    {
        m_Output.clear();
        m_ErrorOutput.clear();
        // The commands take mutable char pointers, as main does. The vector owns the strings and
        // does not grow after the pointers are taken, so they stay valid during the run.
        std::vector<std::string> storage(arguments);
        std::vector<char*> argv;
        for (std::string& argument : storage)
            argv.push_back(argument.data());
        return command.run(static_cast<int>(argv.size()), argv.data());
    }

    bool Printed(const std::string& text) const { return m_Output.find(text) != std::string::npos; }

    // Writes three sample objects with path IDs 1 to 3 and one external reference, and returns the
    // file's path. The name differs by byte order, so both variants can exist in one folder.
    std::string WriteSamples(bool bigEndian)
    {
        SerializedFileWriteSettings settings;
        settings.bigEndian = bigEndian;
        SerializedFileWriter writer(settings);
        for (int i = 0; i < 3; ++i)
        {
            SampleAsset asset;
            FillSampleFor(asset, i);
            writer.AddObject(i + 1, asset);
        }
        writer.AddExternal("sharedassets0.assets");
        return WriteFile(writer, bigEndian ? "big.assets" : "little.assets");
    }

    std::string m_Output;
    std::string m_ErrorOutput;
};
} // namespace

TEST_F(OrvelDataSerializedFileThreaded, InspectPrintsHeaderTypesObjectsAndReferences)
{
    std::string path = WriteSamples(false);
    EXPECT_EQ(Run(kInspectCommand, {path}), 0);
    for (const char* expected :
         {"version 15, little-endian", "engine version \"5.3.1f1\"", "build target 9", "type trees present",
          "Types (1):", "type 290 SampleAsset", "int m_Count  size 4", "vector m_Values",
          "Objects (3):", "External references (1):", "file 1: \"sharedassets0.assets\""})
        EXPECT_TRUE(Printed(expected)) << expected << "\n" << m_Output;
}

TEST_F(OrvelDataSerializedFileThreaded, DumpPrintsFieldsAsTextAndJsonInEitherByteOrder)
{
    for (bool bigEndian : {false, true})
    {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        std::string path = WriteSamples(bigEndian);
        EXPECT_EQ(Run(kDumpCommand, {path}), 0);
        for (const char* expected :
             {"Object 1: class 290, type 290 SampleAsset", "m_Name (string) = \"Crat\"", "m_Count (int) = 3",
              "m_Scale (float) = 1.5", "m_Values (vector) [3] = 7 1007 2007"})
            EXPECT_TRUE(Printed(expected)) << expected << "\n" << m_Output;

        EXPECT_EQ(Run(kDumpCommand, {path, "--path-id", "2", "--json"}), 0);
        // rfind with position 0 tests the start of the output only: it gives 0 for a match there
        // and npos otherwise.
        EXPECT_EQ(m_Output.rfind("[{\"pathID\":2,\"classID\":290,\"typeID\":290,\"offset\":", 0), 0u)
            << m_Output;
        // The size of 32 adds up as 4 + 8 bytes for "Barrel42", 4 for the count, 4 for the scale,
        // 4 for the array's length and 2 × 4 for its elements. Between the two checks lies the
        // offset, whose value is left open.
        EXPECT_TRUE(Printed(",\"size\":32,\"type\":\"SampleAsset\",\"fields\":{\"m_Name\":\"Barrel42\","
                            "\"m_Count\":2,\"m_Scale\":1,\"m_Values\":[7,1007]}}]\n"))
            << m_Output;
    }
}

TEST_F(OrvelDataSerializedFileThreaded, JsonDumpsWriteNonFiniteFloatsAsNull)
{
    // printf writes a NaN with its sign bit as "-nan", which is no JSON either.
    const float values[] = {-std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
    SerializedFileWriter writer{SerializedFileWriteSettings()};
    for (int i = 0; i < 4; ++i)
    {
        SampleAsset asset;
        FillSampleFor(asset, 0);
        asset.m_Scale = values[i];
        writer.AddObject(i + 1, asset);
    }
    const std::string path = WriteFile(writer, "nonfinite.assets");
    EXPECT_EQ(Run(kDumpCommand, {path, "--json"}), 0);
    // These also catch "-nan" and "-inf", which contain the same letters.
    EXPECT_EQ(m_Output.find("nan"), std::string::npos) << m_Output;
    EXPECT_EQ(m_Output.find("inf"), std::string::npos) << m_Output;
    size_t nulls = 0;
    // Counts the matches by searching on from one past the last; each of the four objects must
    // give one null.
    for (size_t at = m_Output.find("\"m_Scale\":null"); at != std::string::npos;
         at = m_Output.find("\"m_Scale\":null", at + 1))
        ++nulls;
    EXPECT_EQ(nulls, 4u) << m_Output;
}

// A command reads through the read manager that runs (the engine's, here the
// fixture's) and leaves it running; one it had to start it stops again.
TEST_F(OrvelDataSerializedFileThreaded, CommandsStopOnlyTheReadManagerTheyStarted)
{
    const std::string path = WriteSamples(false);
    const std::string bad = m_Folder + "/bad.assets";
    std::ofstream(bad, std::ios::binary) << "not a serialized file at all, only text";
    // The order matters: the first round uses the fixture's running manager, the second destroys
    // it and stays without one.
    for (bool running : {true, false})
    {
        if (!running)
            DestroyAsyncReadManager();
        for (const std::string& file : {path, bad})
        {
            SCOPED_TRACE(file);
            EXPECT_EQ(Run(kInspectCommand, {file}), file == path ? 0 : 1);
            EXPECT_EQ(Run(kDumpCommand, {file, "--json"}), file == path ? 0 : 1);
            // Checked after the failing file too, so a command that ends early must also stop the
            // manager it started.
            EXPECT_EQ(IsAsyncReadManagerCreated(), running);
        }
    }
}

TEST_F(OrvelDataSerializedFileThreaded, BadFilesAndArgumentsFailWithAReason)
{
    std::string path = WriteSamples(false);
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    auto write = [&](const char* name, const std::string& content)
    {
        std::string target = m_Folder + "/" + name;
        std::ofstream(target, std::ios::binary) << content;
        return target;
    };
    // 60 bytes are fewer than the file size stored in the header, which is the mismatch the
    // message for this file names.
    std::string truncated = write("truncated.assets", bytes.substr(0, 60));
    std::string tooNew = bytes;
    // Takes the stored version from the 15 that these files are written with to 16.
    tooNew[11] = 16;
    std::string newer = write("new.assets", tooNew);
    // Object 1's array count made huge: its bytes no longer fit the stored layout.
    std::string damaged = bytes;
    SerializedAssetFile* file = Open(path);
    // A reference into the open file's table, so the offset is worked out before the file is
    // released.
    const ObjectTableEntry& first = file->GetObjectTable()[0].second;
    const size_t countAt = first.start + 8 + 4 + 4; // "Crat" string (4 + 4), count, scale
    file->Release();
    // The highest byte of the little-endian count: 3 becomes 0x7F000003, or 2130706435 elements,
    // far more than the object's bytes can hold.
    damaged[countAt + 3] = 0x7F;
    std::string broken = write("damaged.assets", damaged);

    // Results go to standard output, errors (and the usage after bad usage) to
    // standard error; a failed JSON dump prints nothing rather than half an array.
    struct Case
    {
        const OrvelDataCommand* command;
        std::vector<std::string> arguments;
        // 0 for success and for help, 1 when a well-formed request could not be carried out, 2 for
        // bad usage. A path ID of 9 that the file lacks gives 1, while "x", which is no number,
        // gives 2.
        int status;
        const char* message;
        bool partialOutput = false; // a text dump prints the objects before the damaged one
    } cases[] = {
        {&kInspectCommand, {m_Folder + "/absent.assets"}, 1, "is not a readable file"},
        {&kInspectCommand,
         {truncated},
         1,
         "is not a valid serialized file: file size passes the end of the stream (at offset 4)"},
        {&kDumpCommand, {newer}, 1, "is too new"},
        {&kDumpCommand, {path, "--path-id", "9"}, 1, "has no object with path ID 9"},
        {&kDumpCommand, {path, "--path-id", "x"}, 2, "is not a path ID"},
        {&kDumpCommand,
         {broken},
         1,
         "object 1: array size exceeds the object in m_Values (at offset 528)",
         true},
        {&kDumpCommand, {broken, "--json"}, 1, "object 1: array size exceeds the object in Base.m_Values"},
        {&kInspectCommand, {}, 2, "Usage: orvel-data inspect"},
        {&kInspectCommand, {"--help"}, 0, "Usage: orvel-data inspect"},
        {&kDumpCommand, {"--help"}, 0, "Usage: orvel-data dump"},
        {&kDumpCommand, {path, "--bogus"}, 2, "Usage: orvel-data dump"},
        {&kArchiveCommand, {}, 2, "orvel-data archive list <archive>"},
        {&kArchiveCommand, {"--help"}, 0, "orvel-data archive list <archive>"},
        {&kArchiveCommand, {"list", "--help"}, 0, "orvel-data archive list <archive>"},
        {&kArchiveCommand, {"extract", "--help"}, 0, "orvel-data archive list <archive>"},
        {&kArchiveCommand, {"pack", "--help"}, 0, "orvel-data archive list <archive>"},
        {&kArchiveCommand, {"list", path}, 1, "is not a readable archive"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        // The table is const and run wants mutable characters, so each case works on a copy.
        std::vector<std::string> arguments = c.arguments;
        m_Output.clear();
        m_ErrorOutput.clear();
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        EXPECT_EQ(c.command->run(static_cast<int>(argv.size()), argv.data()), c.status);
        // The message is looked for only in the stream where it belongs, so help printed as an
        // error would fail here.
        const std::string& expectedStream = c.status == 0 ? m_Output : m_ErrorOutput;
        EXPECT_NE(expectedStream.find(c.message), std::string::npos) << "out:\n"
                                                                     << m_Output << "err:\n"
                                                                     << m_ErrorOutput;
        // The other stream must stay empty: no errors after success, and no results after a
        // failure unless the case allows partial output.
        if (c.status == 0)
        {
            EXPECT_EQ(m_ErrorOutput, "");
        }
        else if (!c.partialOutput)
        {
            EXPECT_EQ(m_Output, "");
        }
    }
}
