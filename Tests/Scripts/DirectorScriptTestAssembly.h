#pragma once

#include "Scripts/EngineAPI/Animation/Playable.h"

#include <string>
#include <vector>

// "DirectorScriptTests.dll": script playables whose callbacks record, as
// "<name>:<callback>(<argument>)", what the director calls.
namespace DirectorScriptTests
{
using OrvelEngine::Experimental::Director::FrameData;
using OrvelEngine::Experimental::Director::PlayState;

std::vector<std::string>& Calls();

// All four callbacks.
class TracePlayable : public OrvelEngine::Experimental::Director::Playable
{
    CALVEX_CLASS(TracePlayable, OrvelEngine::Experimental::Director::Playable);

public:
    void PrepareFrame(FrameData frame);
    void ProcessFrame(FrameData frame, calvex::Ref<calvex::MObject> userData);
    void OnSetTime(float time);
    void OnSetPlayState(PlayState state);

    // The name its calls are recorded under, "p<tag>".
    int32_t tag;
    double lastTime;
};

// "PrepareFrame" alone: time and play state stop at it.
class PrepareOnlyPlayable : public OrvelEngine::Experimental::Director::Playable
{
    CALVEX_CLASS(PrepareOnlyPlayable, OrvelEngine::Experimental::Director::Playable);

public:
    void PrepareFrame(FrameData frame);
};

// None of the four: prepared on workers.
class SilentPlayable : public OrvelEngine::Experimental::Director::Playable
{
    CALVEX_CLASS(SilentPlayable, OrvelEngine::Experimental::Director::Playable);
};

// Raises from "PrepareFrame".
class ThrowingPlayable : public OrvelEngine::Experimental::Director::Playable
{
    CALVEX_CLASS(ThrowingPlayable, OrvelEngine::Experimental::Director::Playable);

public:
    void PrepareFrame(FrameData frame);
};

calvex::AssemblyEntry GetDirectorScriptTestsAssemblyEntry();
} // namespace DirectorScriptTests
