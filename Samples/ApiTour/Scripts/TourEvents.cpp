/*
 * Logs what a stored and a runtime listener hear from one event, then what the social platform and
 * a local notification answer. Start runs the steps in order, and the callbacks it binds to this
 * object write the results as log lines.
 */
#include "TourEvents.h"
#include "TourLog.h"

#include "Runtime/Core/Utilities/Format.h"
#include "Scripts/EngineAPI/Core/PersistentListener.h"
#include "Scripts/EngineAPI/Platform/LocalNotification.h"

namespace Tour
{
void TourEventTarget::Hear(int32_t value)
{
    Tour::Log(Format("tour events: the stored listener hears %d on %s", value,
                     get_gameObject()->get_name()->ToUtf8().c_str()));
}

void TourEventTarget::Reflect(calvex::ClassBuilder<TourEventTarget>& r)
{
    r.Method("Hear", &TourEventTarget::Hear);
}

void TourEvents::Ctor()
{
    // Created here so that onSignal is not null when Start uses it, which it does without a check.
    onSignal = calvex::New<OrvelEngine::ScriptEvent>();
}

void TourEvents::Start()
{
    // Read before AddListener, so the logged count covers only the listeners that came with the
    // event.
    const int32_t stored = onSignal->m_PersistentListenerGroup->m_Entries->Count();
    Tour::Log(Format("tour events: the event holds %d stored listener", stored));
    // Has to precede Invoke, or the runtime listener would miss the one call.
    onSignal->AddListener(OrvelEngine::EventCallback::Bind<&TourEvents::HearAtRunTime>(this));
    onSignal->Invoke();
    AskTheSocialPlatform();
    ScheduleANotification();
}

void TourEvents::AskTheSocialPlatform()
{
    // The player has no game centre: both requests answer at once.
    calvex::Ref<OrvelEngine::GameCenterPlatform> social = calvex::New<OrvelEngine::GameCenterPlatform>();
    social->Authenticate(
        nullptr, OrvelEngine::GameCenterPlatform::ResultCallback::Bind<&TourEvents::HearSignIn>(this));
    // Asked for without waiting for HearSignIn, so the request does not depend on how signing in
    // went.
    social->LoadAchievements(
        OrvelEngine::GameCenterPlatform::AchievementsCallback::Bind<&TourEvents::HearAchievements>(this));
}

void TourEvents::HearSignIn(bool signedIn)
{
    Tour::Log(Format("tour social: signing in answers %s", signedIn ? "true" : "false"));
}

void TourEvents::HearAchievements(calvex::Ref<OrvelEngine::GameCenterPlatform::Achievements> achievements)
{
    // An empty array logs 0; the array itself must not be null.
    Tour::Log(Format("tour social: achievements before signing in: %u", achievements->Length()));
}

void TourEvents::ScheduleANotification()
{
    calvex::Ref<OrvelEngine::LocalNotification> notification = calvex::New<OrvelEngine::LocalNotification>();
    // Logged before any date is set, so this line shows the date a new notification starts with.
    Tour::Log("tour notifications: a new notification fires at " +
              OrvelEngine::DateText(notification->get_fireDate()));
    // A fixed UTC time keeps the input the same on each run; the next line logs what the getter
    // gives back for it.
    notification->set_fireDate(calvex::DateTime::Make(2001, 1, 1, 1, 0, 0, calvex::DateTimeKind::Utc));
    Tour::Log("tour notifications: set to 01:00 UTC it fires at " +
              OrvelEngine::DateText(notification->get_fireDate()));
    notification->Destroy();
}

void TourEvents::HearAtRunTime()
{
    Tour::Log("tour events: the runtime listener hears the event");
}

void TourEvents::Reflect(calvex::ClassBuilder<TourEvents>& r)
{
    // Only the field, the constructor and Start are registered. HearAtRunTime and the social
    // callbacks are bound straight to their functions and need no entry by name.
    r.Field("onSignal", &TourEvents::onSignal, calvex::FA::Public);
    r.Method(".ctor", &TourEvents::Ctor);
    r.Method("Start", &TourEvents::Start);
}
} // namespace Tour
