/*
 * Feeds the position, velocity and orientation of a scene object to the kit through the audio
 * manager, and puts the object's script filters on the manager's effect group. Joining the manager
 * applies the filters and sends a first set of attributes; after that the manager calls Update and
 * FixedUpdate, of which just one acts, depending on the mode decided at the first call. DoUpdate
 * derives velocity from the last position, so it relies on being called once per step.
 */
#include "Runtime/Audio/AudioListener.h"

#include "Platform/SoundKitLinux/ChannelGroup.h"
#include "Platform/SoundKitLinux/DSP.h"
#include "Runtime/Audio/AudioCheck.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Scene/Transform.h"

using namespace skit;

#define LISTENER_CHECK(call) AUDIO_CHECK_IN("Runtime/Audio/AudioListener", call)

namespace
{
constexpr int32_t kRigidbodyClassID = 54;

// The threshold avoids dividing by a length near zero, so a direction collapsed by a zero scale
// comes out as a zero vector instead of infinities or NaN.
Vector3f NormalizedOrZero(const Vector3f& v)
{
    float length = Magnitude(v);
    return length > 1e-5f ? v / length : Vector3f(0, 0, 0);
}

FMOD_VECTOR ToKit(const Vector3f& v)
{
    return FMOD_VECTOR{v.x, v.y, v.z};
}

// The downcast holds because the handler is registered under AudioListener's class ID.
void HandleDidAddComponent(Object* receiver, int32_t, const MessageData&)
{
    static_cast<AudioListener*>(receiver)->ApplyFilters();
}
} // namespace

AudioListener::~AudioListener() = default;

void AudioListener::AddToManager()
{
    // Has to precede DoUpdate. Otherwise a listener enabled again 50 units from its old place
    // would report that jump as velocity, 3000 units per second at 60 frames per second.
    if (Transform* transform = GetGameObjectRef().GetTransform())
        m_LastPosition = transform->GetPosition();
    if (AudioManager* manager = GetAudioManagerIfExists())
        manager->AddAudioListener(this);
    ApplyFilters();
    DoUpdate();
}

void AudioListener::RemoveFromManager()
{
    if (AudioManager* manager = GetAudioManagerIfExists())
        manager->RemoveAudioListener(this);
}

void AudioListener::DecideUpdateMode()
{
    if (m_UpdateMode != kUndecided)
        return;
    // Set before the walk, so the mode is decided even when no body is found and the search
    // through the ancestors is not repeated.
    m_UpdateMode = kEveryFrame;
    for (Transform* t = GetGameObjectRef().GetTransform(); t != nullptr; t = t->GetParent())
    {
        Orvel::GameObject* owner = t->GetGameObject();
        if (owner == nullptr)
            continue;
        for (const Orvel::ComponentEntry& entry : owner->GetLoadedComponents())
            if (entry.component->GetClassID() == kRigidbodyClassID)
            {
                m_UpdateMode = kFixedStep;
                return;
            }
    }
}

// Update and FixedUpdate both decide the mode, as either may come first. Just one of them then
// moves the listener, which keeps the distance and the time step of the velocity matched.
void AudioListener::Update()
{
    DecideUpdateMode();
    if (m_UpdateMode == kEveryFrame)
        DoUpdate();
}

void AudioListener::FixedUpdate()
{
    DecideUpdateMode();
    if (m_UpdateMode == kFixedStep)
        DoUpdate();
}

void AudioListener::DoUpdate()
{
    Transform* transform = GetGameObjectRef().GetTransform();
    AudioManager* manager = GetAudioManagerIfExists();
    if (transform == nullptr || manager == nullptr)
        return;
    Vector3f position = transform->GetPosition();
    m_WorldToLocal = transform->GetWorldToLocalMatrix();
    TimeManager* time = GetTimeManagerPtr();
    float inverseDelta = time != nullptr ? time->GetInvDeltaTime() : 0.0f;
    // Distance times the inverse time step: 0.5 units at an inverse delta of 50 is 25 units per
    // second. Without a time manager the velocity is zero.
    Vector3f velocity = (position - m_LastPosition) * inverseDelta;
    Vector3f forward = NormalizedOrZero(transform->TransformDirection(Vector3f(0, 0, 1)));
    Vector3f up = NormalizedOrZero(transform->TransformDirection(Vector3f(0, 1, 0)));
    manager->SetListenerAttributes(ToKit(position), ToKit(velocity), ToKit(forward), ToKit(up));
    m_LastPosition = position;
}

void AudioListener::ApplyFilters()
{
    AudioManager* manager = GetAudioManagerIfExists();
    Orvel::GameObject* owner = GetGameObject();
    // Without the effect group there is nothing to attach to. ResetSoundSystem calls this again
    // for listed listeners once the groups are rebuilt.
    if (manager == nullptr || manager->GetChannelGroup_FX_IgnoreVolume() == nullptr || owner == nullptr)
        return;
    // Built-in filter components (class 181) do not exist here: script filters are the only units. Each
    // goes to the head of the chain, so the last in component order runs first.
    for (size_t i = 0; i < owner->GetComponentCount(); ++i)
    {
        Orvel::Component* component = owner->GetComponentAtIndex(i);
        if (component == nullptr || !component->IsDerivedFrom(MonoBehaviour::kClassID))
            continue;
        DSP* dsp = static_cast<MonoBehaviour*>(component)->GetOrCreateDSPFromCustomFilter();
        if (dsp == nullptr)
            continue;
        if (AudioCustomFilter* filter = AudioCustomFilter::FromDSP(dsp))
        {
            // A filter already played by a source stays there, because one unit cannot serve both
            // places.
            if (filter->m_PlayedBy != nullptr)
            {
                LogString(AudioCustomFilter::kUsedByBothWarning, 0, "", 0, kLogModeWarning, GetInstanceID(),
                          0, nullptr);
                continue;
            }
            filter->m_UsedByListener = this;
        }
        // Taken out of its present chain first, so that applying the filters again moves a unit
        // instead of adding it twice.
        LISTENER_CHECK(dsp->remove());
        LISTENER_CHECK(manager->GetChannelGroup_FX_IgnoreVolume()->addDSP(dsp, nullptr));
    }
}

void AudioListener::ReleaseFilters()
{
}

ORVEL_IMPLEMENT_OBJECT_SERIALIZE(AudioListener)

void RegisterClass_AudioListener()
{
    // The base class has to be registered before the class that names it as parent; the check
    // avoids registering it twice.
    if (Object::ClassIDToClassInfo(AudioBehaviour::kClassID) == nullptr)
        RegisterClass_AudioBehaviour();
    Object::RegisterClass(AudioListener::kClassID, AudioBehaviour::kClassID, "AudioListener",
                          sizeof(AudioListener), &ProduceObject<AudioListener>, false);
}

void InitializeAudioListenerClass()
{
    RegisterClassMessageHandler(AudioListener::kClassID, kDidAddComponent, &HandleDidAddComponent, 0);
}
