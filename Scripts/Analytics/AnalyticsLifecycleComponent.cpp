/*
 * Passes engine messages on to the listener given to Create. Create builds the hidden object and
 * fills the fields; after that Update looks for the start of a tap or click, and the other
 * handlers translate one message each into a listener call.
 */
#include "Scripts/Analytics/AnalyticsLifecycleComponent.h"

#include "Scripts/Analytics/AnalyticsTexts.h"
#include "Scripts/Analytics/ValueTexts.h"
#include "Scripts/EngineAPI/Input/Input.h"

using calvex::Ref;

namespace OrvelEngine::Analytics
{
void AnalyticsLifecycleComponent::Reflect(calvex::ClassBuilder<AnalyticsLifecycleComponent>& r)
{
    using calvex::FA::Private;
    r.Field("m_Object", &AnalyticsLifecycleComponent::m_Object, Private);
    r.Field("m_Listener", &AnalyticsLifecycleComponent::m_Listener, Private);
    r.Field("m_MouseInput", &AnalyticsLifecycleComponent::m_MouseInput, Private);
    // The engine finds its messages by these names, so the strings must stay even if a C++ method
    // is renamed.
    r.Method("Update", &AnalyticsLifecycleComponent::Update);
    r.Method("OnLevelWasLoaded", &AnalyticsLifecycleComponent::OnLevelWasLoaded);
    r.Method("OnApplicationPause", &AnalyticsLifecycleComponent::OnApplicationPause);
    r.Method("OnApplicationQuit", &AnalyticsLifecycleComponent::OnApplicationQuit);
}

Ref<AnalyticsLifecycleComponent>
AnalyticsLifecycleComponent::Create(Ref<IAnalyticsLifecycleListener> listener, bool mouseInput)
{
    Ref<GameObject> object = calvex::New<GameObject>(Text(Texts::kLifecycleObjectName));
    object->set_hideFlags(HideFlags::HideAndDontSave);
    Ref<AnalyticsLifecycleComponent> component = object->AddComponent<AnalyticsLifecycleComponent>();
    // Without this the next scene load would destroy the object and the session would get no more
    // messages.
    Object::DontDestroyOnLoad(Ref<Object>(object));
    component->set_hideFlags(
        HideFlags(int32_t(HideFlags::HideInHierarchy) | int32_t(HideFlags::HideInInspector)));
    component->m_Object = object;
    // The listener is set only after AddComponent has returned. Each handler checks for null, so a
    // message that arrives earlier is ignored.
    component->m_Listener = listener;
    component->m_MouseInput = mouseInput;
    return component;
}

void AnalyticsLifecycleComponent::Update()
{
    if (m_Listener.IsNull())
        return;
    bool interacted = false;
    if (m_MouseInput)
        interacted = Input::GetMouseButtonDown(0);
    else if (Input::get_touchCount() > 0)
    {
        Ref<calvex::Array<Touch>> touches = Input::get_touches();
        // Only the first touch counts, and only in its Began phase, so a finger held over many
        // frames is one interaction. The length is checked because the array comes from a separate
        // call.
        interacted = touches->Length() > 0 && touches->Elements()[0].get_phase() == TouchPhase::Began;
    }
    if (interacted)
        m_Listener->OnUserInteraction();
}

void AnalyticsLifecycleComponent::OnLevelWasLoaded(int32_t level)
{
    if (!m_Listener.IsNull())
        m_Listener->OnSceneLoaded(level);
}

void AnalyticsLifecycleComponent::OnApplicationPause(bool paused)
{
    if (m_Listener.IsNull())
        return;
    if (paused)
        m_Listener->Pause();
    else
        m_Listener->Resume();
}

void AnalyticsLifecycleComponent::OnApplicationQuit()
{
    // Stop pauses a running session first, which saves its running time before the program ends.
    if (!m_Listener.IsNull())
        m_Listener->Stop();
}
} // namespace OrvelEngine::Analytics
