/*
 * Builds a list of report lines from application, system and preference queries, and Start logs
 * them in order. Lines does the work and has a lasting effect: the preferences it writes decide
 * which branch the next call takes.
 */
#include "Scripts/Samples/TourApp.h"

#include "Scripts/EngineAPI/Math/ScriptString.h"
#include "Scripts/EngineAPI/Platform/Application.h"
#include "Scripts/EngineAPI/Platform/PlayerPrefs.h"
#include "Scripts/EngineAPI/Platform/SystemInfo.h"
#include "Scripts/Samples/SampleLog.h"

using OrvelEngine::Application;
using OrvelEngine::PlayerPrefs;
using OrvelEngine::SystemInfo;

namespace
{
calvex::Ref<calvex::String> S(std::string_view text)
{
    return calvex::NewString(text);
}
std::string Text(const calvex::Ref<calvex::String>& text)
{
    return text->ToUtf8();
}
std::string Flag(bool value)
{
    return value ? "true" : "false";
}
} // namespace

void TourApp::Reflect(calvex::ClassBuilder<TourApp>& r)
{
    r.Method("Start", &TourApp::Start);
}

// Each call counts as a run, so calling it a second time in one session takes the later-run
// branch.
std::vector<std::string> TourApp::Lines()
{
    // Values that differ between machines, such as the data path and memory size, are reduced to a
    // true or false test so the log stays comparable.
    std::vector<std::string> lines = {
        "app: orvelVersion = " + Text(Application::get_orvelVersion()),
        "app: platform = " + std::to_string(Application::get_platform()),
        "app: isPlaying = " + Flag(Application::get_isPlaying()) + ", isEditor = " +
            Flag(Application::get_isEditor()) + ", isWebPlayer = " + Flag(Application::get_isWebPlayer()),
        "app: bundleIdentifier = " + Text(Application::get_bundleIdentifier()),
        "app: systemLanguage = " + std::to_string(Application::get_systemLanguage()),
        "app: persistentDataPath set = " + Flag(Application::get_persistentDataPath()->Length() > 0),
        "app: deviceType = " + std::to_string(SystemInfo::get_deviceType()),
        "app: systemMemorySize above 0 = " + Flag(SystemInfo::get_systemMemorySize() > 0),
    };
    // The "runs" key alone marks a first run; the other keys are not checked.
    if (!PlayerPrefs::HasKey(S("runs")))
    {
        PlayerPrefs::SetInt(S("runs"), 1);
        PlayerPrefs::SetFloat(S("volume"), 0.5f);
        PlayerPrefs::SetString(S("player@name"), S("Ada"));
        lines.push_back("prefs: first run");
        // Asks for a float key as an int. The fallback 7 cannot be mistaken for 0.5 cut or rounded
        // to a whole number.
        lines.push_back("prefs: volume as int = " + std::to_string(PlayerPrefs::GetInt(S("volume"), 7)));
        return lines;
    }
    const int32_t runs = PlayerPrefs::GetInt(S("runs"), 0);
    lines.push_back(
        "prefs: runs = " + std::to_string(runs) + ", volume = " +
        Text(OrvelEngine::ScriptString::Format("{0:F2}", {PlayerPrefs::GetFloat(S("volume"), 0.0f)})) +
        ", player_name = " + Text(PlayerPrefs::GetString(S("player_name"), S("?"))));
    // The old count is logged and the next one stored: the second run logs 1 and stores 2, so the
    // log shows how many runs came before.
    PlayerPrefs::SetInt(S("runs"), runs + 1);
    return lines;
}

void TourApp::Start()
{
    for (const std::string& line : Lines())
        SampleLog::Log(line);
}
