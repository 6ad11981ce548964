/*
 * Builds one character's model in Start and then advances and draws it from the engine's frame
 * messages. Start is where model gets filled here, so the methods that call on it later test it
 * for null first. Update and OnRenderObject both ask RenderModeOf which of them does the work, and
 * the active flag gates both. The game's own state, such as the pending greeting and the current
 * character, is read and written through CharacterServices.
 */
#include "Scripts/CharacterModel/Character/CharacterModelComponent.h"

#include "Scripts/CharacterModel/Character/CharacterGameServices.h"
#include "Scripts/CharacterModel/Character/ModelDebugFlags.h"
#include "Scripts/CharacterModel/Character/ModelManager.h"
#include "Scripts/CharacterModel/CharacterTexts.h"
#include "Scripts/CharacterModel/Drawing/EnginePuppetModel.h"
#include "Scripts/CharacterModel/Framework/ResourceLoader.h"
#include "Scripts/EngineAPI/Core/GameObject.h"
#include "Scripts/EngineAPI/Core/Time.h"
#include "Scripts/EngineAPI/Core/WaitInstruction.h"

using calvex::Ref;

namespace Puppet
{
namespace
{
// The model's render mode; a model that is not engine-bound (or none) draws at once.
int32_t RenderModeOf(const CharacterModel& character)
{
    const Ref<PuppetModel>& model = character.model;
    // The null test must come first, since model.Get() and the cast below are meaningful only for
    // a model that exists and is an EnginePuppetModel.
    if (model.IsNull() || !calvex::IsInstanceOf(model.Get(), calvex::ClassOf<EnginePuppetModel>()))
        return EnginePuppetModel::kImmediate;
    return static_cast<const EnginePuppetModel&>(*model).GetRenderMode();
}
} // namespace

void CharacterModelComponent::Reflect(calvex::ClassBuilder<CharacterModelComponent>& r)
{
    using calvex::FA::Public;
    using Self = CharacterModelComponent;
    r.Field("characterNumber", &Self::characterNumber, Public);
    r.Field("modelPath", &Self::modelPath, Public);
    r.Field("managerIndex", &Self::managerIndex, Public);
    r.Field("model", &Self::model, Public);
    r.Field("active", &Self::active, Public);
    r.Field("audioSource", &Self::audioSource, Public);
    r.Native(&Self::updatedFrame);
    r.Method(".ctor", &Self::Ctor);
    r.Method("Start", &Self::Start);
    r.Method("OnEnable", &Self::OnEnable);
    r.Method("OnDisable", &Self::OnDisable);
    r.Method<&Self::Update>("Update");
    r.Method<&Self::OnRenderObject>("OnRenderObject");
    r.Method("OnApplicationQuit", &Self::OnApplicationQuit);
    r.Method("GetModel", &Self::GetModel);
    r.Method("SetActive", &Self::SetActive);
    r.Method("IsActive", &Self::IsActive);
    r.Method("StartDelayedMotion", &Self::StartDelayedMotion);
    r.Method("DelayedMotion", &Self::DelayedMotion);
}

void CharacterModelComponent::Ctor()
{
    OrvelEngine::MonoBehaviour::Ctor();
    modelPath = calvex::NewString("");
    // No frame count equals -1, so the first render message updates the model even in frame 0.
    updatedFrame = -1;
}

void CharacterModelComponent::Start()
{
    // Without a path the component stays out of the manager, model stays null and a pending
    // greeting is left unspent.
    if (modelPath.IsNull() || modelPath->Length() == 0)
        return;
    model = calvex::New<CharacterModel>(Ref<CharacterModelComponent>(this), audioSource);
    // The model is assigned before this call, so the component is not handed to the manager with a
    // null model.
    ModelManager::GetInstance()->Add(Ref<CharacterModelComponent>(this));
    model->LoadSetting(ResourceLoader::DirectoryOf(modelPath), ResourceLoader::FileNameOf(modelPath));
    model->DelayIdle();
    CharacterGameServices& services = *CharacterServices::Get();
    // The greeting is spent once: setting the value to 0 below keeps a later Start from playing it
    // again until something sets it back to 1.
    if (characterNumber == 0 && services.GetGreetingPending() == 1)
    {
        model->StartMotion(calvex::NewString(kGroupFirstGreeting), 0, CharacterModel::kPriorityForced);
        model->ResetIdleTimer();
        services.SetGreetingPending(0);
    }
}

void CharacterModelComponent::OnEnable()
{
    CharacterGameServices& services = *CharacterServices::Get();
    services.SetFirstStagePlayed(false);
    services.SetSecondStagePlayed(false);
    // The newest enabled component takes the current place. OnDisable does not give it back, so it
    // stays until another component is enabled.
    services.SetCurrentCharacter(Ref<OrvelEngine::Component>(this), characterNumber);
    services.SetRecordedSeason(services.GetSeason());
    services.SetRecordedDayPeriod(services.GetDayPeriod());
    active = true;
    // When the component is enabled before Start has run there is no model yet; Start then makes
    // the DelayIdle call itself.
    if (!model.IsNull())
        model->DelayIdle();
}

void CharacterModelComponent::OnDisable()
{
    active = false;
}

void CharacterModelComponent::Update()
{
    // A model in immediate mode is left to OnRenderObject. Dropping the mode test would advance it
    // twice in a frame.
    if (!active || model.IsNull() || RenderModeOf(*model) != EnginePuppetModel::kQueued)
        return;
    model->Update();
    model->Draw();
}

void CharacterModelComponent::OnRenderObject()
{
    if (!active || model.IsNull())
        return;
    if (RenderModeOf(*model) == EnginePuppetModel::kImmediate)
    {
        // The engine sends this once per rendering camera: a second camera
        // must not run the frame twice (the tilt filter would decay twice as fast).
        const int32_t frame = OrvelEngine::Time::get_frameCount();
        // With two cameras in frame 120, the first message finds 119 or less, stores 120 and
        // updates; the second finds 120 and goes straight to Draw.
        if (frame != updatedFrame)
        {
            updatedFrame = frame;
            model->Update();
        }
        model->Draw();
    }
    // Outside the mode test on purpose of scope: a queued model, drawn from Update, gets its
    // outlines here too.
    if (ModelDebugFlags::DrawHitAreasEnabled)
        model->DrawHitAreas();
}

void CharacterModelComponent::OnApplicationQuit()
{
    // Takes every audio source on the object, not just the one in audioSource.
    const OrvelEngine::ArrayOf<OrvelEngine::AudioSource> sources = GetComponents<OrvelEngine::AudioSource>();
    for (uint32_t i = 0; !sources.IsNull() && i < sources->Length(); ++i)
        OrvelEngine::Object::Destroy(Ref<OrvelEngine::Object>((*sources)[i]));
}

void CharacterModelComponent::StartDelayedMotion(float seconds)
{
    // Each call starts its own coroutine, so a second call does not replace one that is still
    // waiting.
    StartCoroutine(DelayedMotion(seconds));
}

calvex::Enumerator CharacterModelComponent::DelayedMotion(float seconds)
{
    co_yield calvex::New<OrvelEngine::WaitForSeconds>(seconds);
    // The model is looked at after the wait, not before it, so the motion goes to whatever model
    // is held at that moment, and a component without one ends quietly.
    if (model.IsNull())
        co_return;
    model->StartMotion(calvex::NewString(kGroupDelayed), 0, CharacterModel::kPriorityForced);
    model->ResetIdleTimer();
}
} // namespace Puppet
