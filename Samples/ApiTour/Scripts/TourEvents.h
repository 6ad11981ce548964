#pragma once

#include "Scripts/EngineAPI/Core/ScriptEvent.h"
#include "Scripts/EngineAPI/EngineAPI.h"
#include "Scripts/EngineAPI/Platform/GameCenterPlatform.h"

namespace Tour
{
// The target of the events script's stored listener, on an object of its own.
class TourEventTarget : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(TourEventTarget, OrvelEngine::MonoBehaviour);

public:
    void Hear(int32_t value);
};

// The events script of the tour's second scene: its event holds the
// listener the scene stores (mode 3, argument 5, on TourEventTarget); Start
// adds a runtime listener and invokes the event, which calls the stored
// listener first; then it asks the social platform for a sign-in and the
// achievements, and schedules a notification.
class TourEvents : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(TourEvents, OrvelEngine::MonoBehaviour);

public:
    void Ctor();
    void Start();
    void HearAtRunTime();
    void AskTheSocialPlatform();
    void HearSignIn(bool signedIn);
    void HearAchievements(calvex::Ref<OrvelEngine::GameCenterPlatform::Achievements> achievements);
    void ScheduleANotification();

    calvex::Ref<OrvelEngine::ScriptEvent> onSignal;
};
} // namespace Tour
