#pragma once

#include "Scripts/EngineAPI/Animation/Animation.h"
#include "Scripts/EngineAPI/Animation/AnimationEvent.h"
#include "Scripts/EngineAPI/EngineAPI.h"

// Drives the Legacy sample's "Dancer": plays "Steps" in Start, sets its speed to -1 in Update of frame
// "reverseFrame" and cross-fades to "Wave" (the default 0.3 s) in Update of frame "waveFrame", frames
// counted from 1. Logs every event it receives ("legacy event frame F OnStep I" and "legacy event frame F
// OnMark time T state NAME"), the states through the enumerator at frames 1, reverseFrame, waveFrame and
// the last one it is told of ("legacy state frame F NAME time T speed S length L"), what asking for state
// index 2 raised ("legacy index 2: MESSAGE"), and each frame's game time in Update ("legacy dancer frame F
// time G").
class LegacyDancer : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(LegacyDancer, OrvelEngine::MonoBehaviour);

public:
    void Ctor();
    void Start();
    void Update();
    void OnStep(int32_t step);
    void OnMark(calvex::Ref<OrvelEngine::AnimationEvent> event);

private:
    calvex::Ref<OrvelEngine::AnimationState> FindState(const char* name);
    void LogStates();
    void AskForIndexTwo();

    int32_t m_Frames;
    int32_t reverseFrame;
    int32_t waveFrame;
    int32_t lastFrame;
};
