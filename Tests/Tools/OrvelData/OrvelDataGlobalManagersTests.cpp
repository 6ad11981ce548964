/*
 * Writes small files of global managers and checks what the inspect command prints about them. The
 * fixture's helper points a file-level string at a local one, hooks the console, runs the command
 * in-process and unhooks again, so the capture callback has a target only during a run.
 */
#include "../../Runtime/Serialize/PersistentManagerTestSupport.h"

#include "Tools/OrvelData/OrvelDataCommand.h"

using namespace persisttest;

namespace
{
std::string* s_InspectOutput = nullptr;

int CaptureInspect(int32_t, const char* format, va_list arguments)
{
    // vsnprintf cuts a single message at 4095 characters; longer ones would lose their end.
    char text[4096];
    std::vsnprintf(text, sizeof(text), format, arguments);
    *s_InspectOutput += text;
    return 0;
}

class OrvelDataGlobalManagersThreaded : public PersistentManagerTest
{
protected:
    std::string Inspect(const std::string& path)
    {
        std::string output;
        s_InspectOutput = &output;
        SetConsolePrintHook(&CaptureInspect);
        std::string argument = path;
        char* argv[] = {argument.data()};
        EXPECT_EQ(kInspectCommand.run(1, argv), 0);
        SetConsolePrintHook(nullptr);
        s_InspectOutput = nullptr;
        return output;
    }
};

TEST_F(OrvelDataGlobalManagersThreaded, InspectListsTheManagersOfAGlobalManagersFile)
{
    SerializedFileWriter writer{SerializedFileWriteSettings()};
    // A manager's local ID is its slot plus one: slot 0 is listed as local ID 1, and the tag
    // manager's local ID 3 comes from slot 2.
    AddTestManager(writer, kPlayerSettingsSlot + 1, 129);
    AddTestManager(writer, kTagManagerSlot + 1, 78);
    const std::string path = Write(writer, "globalgamemanagers");
    const std::string output = Inspect(path);
    for (const char* expected : {"Global managers (2 of 23 slots):", "slot  0 PlayerSettings",
                                 "local ID 1, class 129", "local ID 3, class 78", "slot 13 NetworkManager"})
        EXPECT_NE(output.find(expected), std::string::npos) << expected << "\n" << output;
    EXPECT_NE(output.find("InputManager                     absent"), std::string::npos) << output;

    // The same writer under another file name must give no manager section.
    const std::string other = Write(writer, "globalgamemanagers.assets");
    EXPECT_EQ(Inspect(other).find("Global managers"), std::string::npos);
}
} // namespace
