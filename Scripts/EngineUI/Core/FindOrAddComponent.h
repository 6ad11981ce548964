#pragma once

#include "Scripts/EngineAPI/Core/GameObject.h"

// The object's component of type T, added when the object has none.
namespace OrvelEngine::UI
{
template <class T> calvex::Ref<T> FindOrAddComponent(const calvex::Ref<GameObject>& object)
{
    calvex::Ref<T> component = object->GetComponent<T>();
    if (component == nullptr)
        component = object->AddComponent<T>();
    return component;
}
} // namespace OrvelEngine::UI
