/*
 * Reads the arguments of an evaluation and then carries it out: load the file, apply the settings,
 * run the updates and draw once. ParseEvalRequest only fills the request and touches no file, so
 * bad usage is found before any loading. EvalModel reports its failures on standard error and
 * answers 1, including exceptions thrown by the model while it is set, updated or drawn.
 */
#include "Tools/OrvelModel/ModelEval.h"

#include "Scripts/CharacterModel/Runtime/PuppetModel.h"
#include "Scripts/CharacterModel/Runtime/PuppetState.h"
#include "Tools/OrvelModel/ModelFileLoad.h"
#include "Tools/OrvelModel/PrintingDrawSettings.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
bool ParseSetting(const char* text, EvalRequest::Setting& setting)
{
    const char* equals = std::strchr(text, '=');
    // Refuses an empty name or number. The latter must be caught here because strtof on an empty
    // text gives 0 with end at the terminator, which would pass the test below.
    if (equals == nullptr || equals == text || equals[1] == '\0')
        return false;
    char* end = nullptr;
    errno = 0;
    const float value = std::strtof(equals + 1, &end);
    // The whole rest must be one finite number: "A=1x" stops at the x, "A=1e99" sets errno and
    // "A=inf" fails isfinite. The split is at the first '=', so "A=B=1" fails too.
    if (*end != '\0' || errno != 0 || !std::isfinite(value))
        return false;
    setting.id.assign(text, size_t(equals - text));
    setting.value = value;
    return true;
}
} // namespace

bool ParseEvalRequest(int argc, char** argv, EvalRequest& request, std::string& reason)
{
    if (argc < 1)
    {
        reason = "eval needs a model file";
        return false;
    }
    request.file = argv[0];
    // Options come in pairs, so the step is two, and a missing value is reported before the
    // option's name is looked at.
    for (int i = 1; i < argc; i += 2)
    {
        if (i + 1 >= argc)
        {
            reason = std::string(argv[i]) + " needs a value";
            return false;
        }
        const char* option = argv[i];
        const char* value = argv[i + 1];
        EvalRequest::Setting setting;
        // Only "--set" and "--part" get into this block, so their third character, 's' or 'p', is
        // enough to choose the list. Repeated options add up in the order given.
        if (std::strcmp(option, "--set") == 0 || std::strcmp(option, "--part") == 0)
        {
            if (!ParseSetting(value, setting))
            {
                reason = std::string(option) + " takes ID=NUMBER, not \"" + value + "\"";
                return false;
            }
            (option[2] == 's' ? request.parameters : request.parts).push_back(setting);
            continue;
        }
        if (std::strcmp(option, "--frames") != 0)
        {
            reason = std::string("unknown option ") + option;
            return false;
        }
        char* end = nullptr;
        errno = 0;
        const long frames = std::strtol(value, &end, 10);
        if (*end != '\0' || errno != 0 || frames < 0 || frames > kMaxEvalFrames)
        {
            reason = "--frames takes a count from 0 to " + std::to_string(kMaxEvalFrames);
            return false;
        }
        // A repeated --frames replaces the earlier count, unlike the settings.
        request.frames = int32_t(frames);
    }
    return true;
}

int EvalModel(const EvalRequest& request)
{
    std::vector<uint8_t> bytes;
    std::string error;
    if (!ReadModelBytes(request.file, bytes, error))
    {
        std::fprintf(stderr, "%s: %s\n", request.file.c_str(), error.c_str());
        return 1;
    }
    const LoadedModel loaded = LoadModelFile(bytes);
    if (loaded.data.IsNull())
    {
        // Prefers the loader's own text and falls back to its numeric flags when there is none.
        if (!loaded.error.empty())
            std::fprintf(stderr, "%s: %s\n", request.file.c_str(), loaded.error.c_str());
        else
            std::fprintf(stderr, "%s: nothing loaded (error flags %d)\n", request.file.c_str(),
                         int(loaded.errorFlags));
        return 1;
    }
    calvex::InvocationScope invocation;
    const calvex::Ref<Puppet::PuppetModel>& model = loaded.model;
    try
    {
        // Parameters go in before part opacities, however the options were mixed: "--part A=0.5
        // --set B=1" sets B first. Both come before the updates, and with 0 frames the draw
        // follows directly.
        for (const EvalRequest::Setting& setting : request.parameters)
            model->SetParamFloat(calvex::NewString(setting.id), setting.value);
        for (const EvalRequest::Setting& setting : request.parts)
            model->SetPartOpacity(calvex::NewString(setting.id), setting.value);
        for (int32_t frame = 0; frame < request.frames; ++frame)
            model->Update();
        model->state->Draw(calvex::New<PrintingDrawSettings>());
    }
    catch (const calvex::ManagedThrow& thrown)
    {
        const auto& message = thrown.exception->_message;
        // Pushes out the draw lines printed so far, so that they come before the error when both
        // streams share a destination.
        std::fflush(stdout);
        std::fprintf(stderr, "%s: %s: %s\n", request.file.c_str(),
                     calvex::FullNameOf(thrown.exception->GetClass()).c_str(),
                     message.IsNull() ? "" : message->ToUtf8().c_str());
        return 1;
    }
    return 0;
}
