#pragma once

#include "Tests/Scripts/WidgetKit/WidgetKitFixture.h"

#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Player/PlayerPlatformHooks.h"
#include "Scripts/EngineAPI/Core/GameObject.h"

#include <cstdint>

// The kit's fixture with a screen of a chosen size and density, an input
// manager (the event camera reads it every frame), and scene objects made
// through the engine and seen as scripts see them.
class KitSceneFixture : public WidgetKitFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    static void SetScreen(int32_t width, int32_t height, float dpi = 0.0f);
    // Lets code add script components by type, as in a running game (undone at tear-down).
    void EnableScriptComponents();

    // A new scene object, under a parent when one is given.
    calvex::Ref<OrvelEngine::GameObject> Object(const char* name,
                                                const calvex::Ref<OrvelEngine::GameObject>& parent = {});
    // A kit component, or a test assembly's script, added to the object (its
    // Awake and OnEnable run when the object is active).
    template <class T>
    calvex::Ref<T> AddKit(const calvex::Ref<OrvelEngine::GameObject>& object, const char* name)
    {
        return AddScriptTo<T>(object, MakeKitScript(name));
    }
    template <class T>
    calvex::Ref<T> AddTestScript(const calvex::Ref<OrvelEngine::GameObject>& object, const char* name,
                                 const char* nameSpace)
    {
        return AddScriptTo<T>(object, MakeScript(name, nameSpace));
    }

private:
    template <class T>
    calvex::Ref<T> AddScriptTo(const calvex::Ref<OrvelEngine::GameObject>& object, MonoScript* script)
    {
        auto* native = static_cast<Orvel::GameObject*>(GetCachedPtrFromScriptingObject(object.Get()));
        MonoBehaviour* behaviour = AddScript(*native, script);
        return calvex::Ref<T>(static_cast<T*>(behaviour->GetInstance()));
    }

protected:
    InputManager* m_Input = nullptr;

private:
    TagManager* m_Tags = nullptr;
    PlayerPlatformHooks m_Hooks{};
    const PlayerPlatformHooks* m_PreviousHooks = nullptr;
};
