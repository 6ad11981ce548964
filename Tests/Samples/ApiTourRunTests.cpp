#include "Tests/Runtime/Player/EngineRunTestSupport.h"

#include "Platform/Calvex/Calvex.h"
#include "Runtime/Input/InputManager.h"
#include "Scripts/EngineAPI/Core/InternalCallSlot.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace
{
// The API tour built from its manifest and played in this process through
// the shell's entry points, as the player plays it.
using ApiTourRunThreaded = EngineRunTest;

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

bool SlotResolved(const std::string& name)
{
    for (const auto* slot = OrvelEngine::InternalCallDeclaration::First(); slot != nullptr;
         slot = slot->Next())
        if (slot->Name() == name)
            return slot->IsResolved();
    return false;
}

TEST_F(ApiTourRunThreaded, ItsScriptsLogTheExpectedLinesInOrderThroughTheInternalCallsTheyName)
{
    // The manifest's text asset is read from beside it.
    std::ofstream(m_Folder + "/notes.dat", std::ios::binary) << ReadFile(ORVEL_API_TOUR_DIR "/notes.dat");
    Build(ReadFile(ORVEL_API_TOUR_DIR "/ApiTour.toml"));
    ASSERT_TRUE(Start()) << m_Printed;
    IPhoneSendApplicationFocus(true);
    // The tour's loads run on the preload thread in real time; its second scene logs last and quits.
    const std::string last = "tour second scene: GetSceneAt(1) raises";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    do
    {
        IPhoneUpdateInput();
        IPhoneRunFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (!Printed(last) && std::chrono::steady_clock::now() < deadline);
    IPhoneCleanup();

    std::istringstream expected(ReadFile(ORVEL_API_TOUR_DIR "/expected.txt"));
    size_t after = 0;
    for (std::string line; std::getline(expected, line);)
    {
        if (line.starts_with("log errors: "))
            continue; // the player's summary, not the log
        if (line.starts_with("tour input: ") || line.starts_with("tour pointer: "))
            continue;
        const size_t found = m_Printed.find(line + "\n", after);
        ASSERT_NE(found, std::string::npos) << "\"" << line << "\" after offset " << after << " in:\n"
                                            << m_Printed;
        after = found + line.size();
    }
    EXPECT_FALSE(Printed("dropped by the warning filter")) << m_Printed;

    // The rows the tour's scripts call, each registered under its name and resolved through its slot.
    for (const char* row :
         {"OrvelEngine.DebugLogHandler::Internal_Log(OrvelEngine.LogType,System.String,OrvelEngine.Object)",
          "OrvelEngine.DebugLogHandler::Internal_LogException(System.Exception,OrvelEngine.Object)",
          "OrvelEngine.Transform::get_childCount()", "OrvelEngine.Transform::GetChild(System.Int32)",
          "OrvelEngine.Application::Quit()", "OrvelEngine.GameObject::Find(System.String)",
          "OrvelEngine.MonoBehaviour::InvokeRepeating(System.String,System.Single,System.Single)",
          "OrvelEngine.Resources::Load(System.String,System.Type)",
          "OrvelEngine.SceneManagement.SceneManager::LoadSceneAsyncNameIndexInternal(System.String,System."
          "Int32,"
          "System.Boolean,System.Boolean)"})
    {
        EXPECT_NE(calvex::ResolveInternalCall(row).function, nullptr) << row;
        EXPECT_TRUE(SlotResolved(row)) << row;
    }
}
} // namespace
