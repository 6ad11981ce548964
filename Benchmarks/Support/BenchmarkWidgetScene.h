#pragma once

// What the widget kit's benchmarks build their scenes from: scripting started with the kit on a
// 1136 × 640 screen, game objects under a parent, and kit components added by their script.

#include "Benchmarks/Support/BenchmarkScripting.h"
#include "Platform/Calvex/Runtime.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptComponentSupport.h"
#include "Runtime/Player/PlayerPlatformHooks.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Runtime/Scene/Transform.h"
#include "Scripts/WidgetKit/Core/WidgetKitAssembly.h"

#include <string>

class BenchScreen : public ScreenManager
{
public:
    bool SetResolutionImmediate(int32_t, int32_t, bool, int32_t) override { return true; }
    int32_t GetWidth() const override { return 1136; }
    int32_t GetHeight() const override { return 640; }
    void ApplyCursorLock(bool) override {}
    int32_t GetCursorLockState() const override { return 0; }
    void ApplyCursorVisible(bool) override {}
};

// Scripting with the kit's assembly loaded, and the screen manager made as a BenchScreen.
inline void StartWidgetKitForBenchmarks()
{
    static PlayerPlatformHooks hooks{};
    hooks.makeScreenManager = []() -> ScreenManager* { return new BenchScreen(); };
    SetPlayerPlatformHooks(&hooks);
    static const calvex::AssemblyEntry kKit = WidgetKit::GetWidgetKitAssemblyEntry();
    StartScriptingForBenchmarks(&kKit);
    CreateScreenManager();
}

// Lets kit code add script components to objects by type (draw calls, colliders), as in a running game.
inline void InstallScriptComponentsForBenchmarks()
{
    dynamic_array<Object*> managers(kMemTempAlloc);
    Object::FindObjectsOfType(MonoManager::kClassID, managers, false);
    GetManagerTable().SetManager(kMonoManagerSlot, static_cast<MonoManager*>(managers[0]));
    SetScriptComponentSupport(&GetScriptingComponentSupport());
}

inline Orvel::GameObject* MakeObject(const char* name, Orvel::GameObject* parent)
{
    Orvel::GameObject* object = CreateGameObjectWithTransform(name);
    if (parent != nullptr)
        object->GetTransform()->SetParentWithFlags(parent->GetTransform(), 0);
    return object;
}

template <class T> calvex::Ref<T> AddKit(Orvel::GameObject& object, MonoScript* script)
{
    std::string error;
    auto* behaviour = static_cast<MonoBehaviour*>(AddComponent(object, MonoBehaviour::kClassID, error));
    behaviour->SetScript(PPtr<MonoScript>(script->GetInstanceID()));
    return calvex::Ref<T>(static_cast<T*>(behaviour->GetInstance()));
}
