// Feeds arbitrary text to what the player reads from its user before the
// engine starts: the headless input script (with the engine's key names) and
// the command line (one argument a line). The script's offer lines are also
// played through an offer service of its own, with a request and a show of
// each line's last word, frame by frame.
#include "Platform/AppKitLinux/InputScript.h"
#include "Platform/AppKitLinux/OfferService.h"
#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Input/KeyNames.h"
#include "Tests/Fuzz/FuzzSupport.h"
#include "Tools/OrvelPlayer/PlayerOptions.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace
{
bool IsEngineKeyName(std::string_view name)
{
    return KeyNameToCode(name) > 0;
}

// Every answer names its message; a placement answer names its placement.
void PlayOffers(const appkit::InputScript& script)
{
    appkit::OfferService service;
    service.SetSink(
        [](const appkit::OfferService::Answer& answer)
        {
            if (answer.message.empty() || (answer.message.rfind("content", 0) == 0 && answer.fields.empty()))
                std::abort();
        });
    for (const appkit::ScriptedInput& event : script.events)
    {
        if (event.kind != appkit::ScriptedInput::Kind::kOffer)
            continue;
        if (!service.Play(event.offerWords))
            std::abort(); // a parsed offer line is one of the service's commands
        service.Request(event.offerWords.back());
        service.Show(event.offerWords.back());
        service.BeginFrame(event.frame);
    }
}

void ReadInputScript(std::string_view text)
{
    appkit::InputScript script;
    std::string error;
    if (!appkit::ParseInputScript(text, script, error, {&IsEngineKeyName}))
    {
        if (error.empty() || !script.events.empty())
            std::abort(); // a refusal says why and leaves the output alone
        return;
    }
    for (size_t i = 0; i < script.events.size(); ++i)
    {
        const appkit::ScriptedInput& event = script.events[i];
        const bool ordered = i == 0 || script.events[i - 1].frame <= event.frame;
        const bool finite = std::isfinite(event.location.x) && std::isfinite(event.location.y);
        const bool known = event.kind != appkit::ScriptedInput::Kind::kKey || IsEngineKeyName(event.keyName);
        // Typed text is what stood after the word on one line, never empty.
        const bool text = event.kind != appkit::ScriptedInput::Kind::kText ||
                          (!event.text.empty() && event.text.find_first_of("\n#") == std::string::npos);
        if (!ordered || !finite || !known || !text || event.frame == 0 || event.line == 0)
            std::abort();
    }
    PlayOffers(script);
}

void ReadOptions(std::string_view text)
{
    std::vector<std::string> arguments{"orvel-player"};
    for (size_t at = 0; at <= text.size();)
    {
        const size_t end = std::min(text.find('\n', at), text.size());
        arguments.emplace_back(text.substr(at, end - at));
        at = end + 1;
    }
    std::vector<const char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    PlayerOptions options;
    std::string out;
    std::string err;
    const int status = ParsePlayerOptions(int(argv.size()), argv.data(), options, out, err);
    if (status != -1 && status != kPlayerExitClean && status != kPlayerExitUsage)
        std::abort();
    if (status == -1 && (!std::isfinite(options.quitAfterSeconds) || options.quitAfterSeconds < 0.0 ||
                         options.width < 1 || options.height < 1))
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartQuietFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ReadInputScript(text);
    ReadOptions(text);
    return 0;
}
