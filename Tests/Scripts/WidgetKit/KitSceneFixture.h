#pragma once

#include "Tests/Scripts/WidgetKit/WidgetKitFixture.h"

#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Player/PlayerPlatformHooks.h"
#include "Scripts/EngineAPI/Core/GameObject.h"

#include <cstdint>

// The kit's fixture with a screen of a chosen size and density, and scene
// objects made through the engine and seen as scripts see them.
class KitSceneFixture : public WidgetKitFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    static void SetScreen(int32_t width, int32_t height, float dpi = 0.0f);

    // A new scene object, under a parent when one is given.
    calvex::Ref<OrvelEngine::GameObject> Object(const char* name,
                                                const calvex::Ref<OrvelEngine::GameObject>& parent = {});
    // A kit component added to the object (its Awake and OnEnable run when the object is active).
    template <class T>
    calvex::Ref<T> AddKit(const calvex::Ref<OrvelEngine::GameObject>& object, const char* name)
    {
        auto* native = static_cast<Orvel::GameObject*>(GetCachedPtrFromScriptingObject(object.Get()));
        MonoBehaviour* behaviour = AddScript(*native, MakeKitScript(name));
        return calvex::Ref<T>(static_cast<T*>(behaviour->GetInstance()));
    }

private:
    PlayerPlatformHooks m_Hooks{};
    const PlayerPlatformHooks* m_PreviousHooks = nullptr;
};
