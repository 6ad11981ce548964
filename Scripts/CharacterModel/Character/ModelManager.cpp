/*
 * Keeps the list of character components, decides which of them are active and passes touches on
 * to those. Add only appends to the list; UpdateActive compares every component's manager index
 * with the current index and switches the component on or off, and ChangeModel steps that index
 * before calling it. The touch methods keep nothing themselves and ask each component at the time
 * of the call whether it is active.
 */
#include "Scripts/CharacterModel/Character/ModelManager.h"

#include "Scripts/CharacterModel/Character/CharacterModelComponent.h"
#include "Scripts/CharacterModel/Character/ModelDebugFlags.h"
#include "Scripts/CharacterModel/CharacterTexts.h"
#include "Scripts/CharacterModel/Framework/ModelPlatform.h"
#include "Scripts/CharacterModel/Framework/ResourcePlatformManager.h"
#include "Scripts/CharacterModel/Runtime/PuppetLog.h"
#include "Scripts/CharacterModel/Runtime/PuppetRuntime.h"

using calvex::Ref;

namespace Puppet
{
void ModelManager::Reflect(calvex::ClassBuilder<ModelManager>& r)
{
    using calvex::FA::Public;
    r.Field("components", &ModelManager::components, Public);
    r.Field("screenSpaceTouch", &ModelManager::screenSpaceTouch, Public);
    r.Field("currentIndex", &ModelManager::currentIndex, Public);
    r.StaticField("instance", &ModelManager::instance, Public);
    r.Method(".ctor", &ModelManager::Ctor);
    r.Method("GetInstance", &ModelManager::GetInstance);
    r.Method("Add", &ModelManager::Add);
    r.Method("SetScreenSpaceTouch", &ModelManager::SetScreenSpaceTouch);
    r.Method("IsScreenSpaceTouch", &ModelManager::IsScreenSpaceTouch);
    r.Method("UpdateActive", &ModelManager::UpdateActive);
    r.Method("ChangeModel", &ModelManager::ChangeModel);
    r.Method("TouchBegan", &ModelManager::TouchBegan);
    r.Method("TouchMoved", &ModelManager::TouchMoved);
    r.Method("TouchEnded", &ModelManager::TouchEnded);
}

// Add, UpdateActive and the touch methods use the list without a check, so it has to exist before
// they run.
void ModelManager::Ctor()
{
    components = calvex::List<Ref<CharacterModelComponent>>::New();
}

Ref<ModelManager> ModelManager::GetInstance()
{
    // A null instance runs the whole setup, so after a reset to null the next call installs a new
    // platform manager too. The manager is installed before a caller can hold the instance.
    if (instance.IsNull())
    {
        PuppetRuntime::PrintBannerOnce();
        ModelPlatform::SetManager(calvex::New<ResourcePlatformManager>());
        instance = calvex::New<ModelManager>();
    }
    return instance;
}

// Leaves the component's active state alone; that follows the index only from the next
// UpdateActive. Duplicates are not filtered, so an active component added twice would get each
// touch twice.
void ModelManager::Add(Ref<CharacterModelComponent> component)
{
    if (ModelDebugFlags::LogEnabled)
        PuppetLog::Log(kManagerAddTemplate, {calvex::Boxed<int32_t>::New(component->managerIndex)});
    components->Add(component);
}

void ModelManager::UpdateActive()
{
    // With manager indexes 0, 1 and 2, a current index of 3 matches none and becomes 0; an empty
    // list also gives 0. Components that share an index are switched together.
    bool found = false;
    for (int32_t i = 0; i < components->Count(); ++i)
        found = found || components->At(i)->managerIndex == currentIndex;
    if (!found)
        currentIndex = 0;
    for (int32_t i = 0; i < components->Count(); ++i)
    {
        CharacterModelComponent& component = *components->At(i);
        component.SetActive(component.managerIndex == currentIndex);
    }
}

// The log line shows the index before the step. Indexes must run from 0 without gaps to be
// reached: with 0, 1 and 3, the step from 1 gives 2, which matches nothing and falls back to 0.
void ModelManager::ChangeModel()
{
    if (ModelDebugFlags::LogEnabled)
        PuppetLog::Log(kManagerChangeTemplate, {calvex::Boxed<int32_t>::New(currentIndex)});
    ++currentIndex;
    UpdateActive();
}

// GetModel's result is used without a check here and in the two methods below, so an active
// component must already have its model.
void ModelManager::TouchBegan(float x, float y, float z)
{
    for (int32_t i = 0; i < components->Count(); ++i)
        if (components->At(i)->IsActive())
            components->At(i)->GetModel()->TouchBegan(x, y, z);
}

void ModelManager::TouchMoved(float x, float y, float z)
{
    for (int32_t i = 0; i < components->Count(); ++i)
        if (components->At(i)->IsActive())
            components->At(i)->GetModel()->TouchMoved(x, y, z);
}

void ModelManager::TouchEnded(float x, float y, float z)
{
    for (int32_t i = 0; i < components->Count(); ++i)
        if (components->At(i)->IsActive())
            components->At(i)->GetModel()->TouchEnded(x, y, z);
}
} // namespace Puppet
