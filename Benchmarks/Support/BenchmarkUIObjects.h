#pragma once

// The engine UI benchmarks' scene pieces, made as a scene's load makes them: a
// script asset naming a class of the benchmark's assembly, a script component
// of it on an object, and an object with a rect transform under a parent.
#include "Platform/Calvex/Ref.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Runtime/Scene/Transform.h"

#include <string>

namespace BenchmarkUI
{
inline MonoScript* Script(const char* assembly, const char* name, const char* nameSpace)
{
    auto* script = static_cast<MonoScript*>(
        Object::RegisterWithNewInstanceID(ProduceObject<MonoScript>(kMemBaseObject, kCreationModeNormal)));
    script->Init("", name, nameSpace, assembly, false);
    script->AfterLoad(4);
    return script;
}

template <class T> calvex::Ref<T> AddScript(Orvel::GameObject& object, MonoScript* script)
{
    std::string error;
    auto* behaviour = static_cast<MonoBehaviour*>(AddComponent(object, MonoBehaviour::kClassID, error));
    behaviour->SetScript(PPtr<MonoScript>(script->GetInstanceID()));
    return calvex::Ref<T>(static_cast<T*>(behaviour->GetInstance()));
}

inline Orvel::GameObject* UIObject(const char* name, Orvel::GameObject* parent)
{
    Orvel::GameObject* object = CreateGameObjectWithTransform(name);
    std::string error;
    AddComponentByName(*object, "RectTransform", &error);
    if (parent != nullptr)
        object->GetTransform()->SetParentWithFlags(parent->GetTransform(), 0);
    return object;
}
} // namespace BenchmarkUI
