#pragma once

// The start of the touch game's fuzz targets, as the player starts a game: the
// scripting runtime with the engine API, widget kit, character model and game
// assemblies (and a target's own after them), the time, delayed-call, input and
// script managers, and a scene root list. The time manager reads the target's
// clock, which only the target moves. Scripts are added to objects as a
// scene's load adds them; a script that cannot be made ends the process, since
// every later operation of the target would be meaningless.
#include "Platform/Calvex/Calvex.h"
#include "Platform/ElapsedTime.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptComponentSupport.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Runtime/Scene/SceneRootList.h"
#include "Runtime/Scene/Transform.h"
#include "Runtime/Scripting/Bindings/IncludedInternalCalls.h"
#include "Scripts/CharacterModel/CharacterModelAssembly.h"
#include "Scripts/EngineAPI/EngineAPI.h"
#include "Scripts/Game/TouchGameAssembly.h"
#include "Scripts/WidgetKit/Core/WidgetKitAssembly.h"

#include <cstdlib>
#include <string>

namespace FuzzGame
{
inline SceneRootList* s_Roots = nullptr;

inline SceneRootList* ActiveRoots()
{
    return s_Roots;
}

template <typename T> T* MakeManager()
{
    return static_cast<T*>(
        Object::RegisterWithNewInstanceID(ProduceObject<T>(kMemBaseObject, kCreationModeNormal)));
}

struct GameManagers
{
    TimeManager* time = nullptr;
    DelayedCallManager* calls = nullptr;
};

inline GameManagers StartGameScripting(double (*clock)(), const calvex::AssemblyEntry* extra = nullptr)
{
    RegisterIncludedInternalCalls();
    calvex::StartRuntime(calvex::RuntimeOptions{"CALVEX Root Domain", "v2.0.50727", "", ""});
    calvex::LoadAssembly(GetEngineAPIAssemblyEntry());
    calvex::LoadAssembly(WidgetKit::GetWidgetKitAssemblyEntry());
    calvex::LoadAssembly(Puppet::GetCharacterModelAssemblyEntry());
    calvex::LoadAssembly(TouchGame::GetTouchGameAssemblyEntry());
    if (extra != nullptr)
        calvex::LoadAssembly(*extra);
    BuildMessageDispatchTable();
    InitializeManagerTableClassIDs();
    SetElapsedTimeSource(clock);
    GameManagers managers{MakeManager<TimeManager>(), MakeManager<DelayedCallManager>()};
    GetManagerTable().SetManager(kTimeManagerSlot, managers.time);
    GetManagerTable().SetManager(kDelayedCallManagerSlot, managers.calls);
    GetManagerTable().SetManager(kInputManagerSlot, MakeManager<InputManager>());
    auto* scripts = MakeManager<MonoManager>();
    StringVector names(kMemTempAlloc);
    for (const char* name : {"OrvelEngine.dll", WidgetKit::kAssemblyFileName, "CharacterModel.dll",
                             TouchGame::kAssemblyFileName})
        names.push_back(String(name));
    scripts->SetAssemblyNames(names);
    scripts->AfterLoad(0);
    GetManagerTable().SetManager(kMonoManagerSlot, scripts);
    SetScriptComponentSupport(&GetScriptingComponentSupport());
    s_Roots = new SceneRootList();
    SetSceneRootListProviders(&ActiveRoots, nullptr);
    managers.time->BeginFrame(0.0);
    return managers;
}

template <class T>
calvex::Ref<T> AddScript(Orvel::GameObject& object, const char* className, const char* assembly)
{
    auto* script = MakeManager<MonoScript>();
    script->Init("", className, "", assembly, false);
    script->AfterLoad(4);
    std::string error;
    auto* behaviour = static_cast<MonoBehaviour*>(AddComponent(object, MonoBehaviour::kClassID, error));
    if (behaviour == nullptr)
        std::abort();
    behaviour->SetScript(PPtr<MonoScript>(script->GetInstanceID()));
    if (behaviour->GetInstance() == nullptr)
        std::abort();
    return calvex::Ref<T>(static_cast<T*>(behaviour->GetInstance()));
}

inline Orvel::GameObject* Child(const char* name, Orvel::GameObject* parent)
{
    Orvel::GameObject* object = CreateGameObjectWithTransform(name);
    if (parent != nullptr)
        object->GetTransform()->SetParentWithFlags(parent->GetTransform(), 0);
    return object;
}
} // namespace FuzzGame
