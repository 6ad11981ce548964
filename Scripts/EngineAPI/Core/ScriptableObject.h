#pragma once

#include "Scripts/EngineAPI/Core/Object.h"

namespace OrvelEngine
{
// The base of script objects that live outside the scene.
class ScriptableObject : public Object
{
    CALVEX_CLASS(ScriptableObject, Object);
    // A scriptable object made with new gets its native instance here.
    void Ctor();
    static calvex::Ref<ScriptableObject> CreateInstance(calvex::Ref<calvex::String> className);
    static calvex::Ref<ScriptableObject> CreateInstanceFromType(calvex::Ref<calvex::MObject> type);
    // InvalidCastException when the created object is not a T.
    template <class T> static calvex::Ref<T> CreateInstance()
    {
        calvex::Ref<ScriptableObject> created = CreateInstanceFromType(TypeOf<T>());
        return calvex::Ref<T>(CheckedCast<T>(created.Get()));
    }
};
} // namespace OrvelEngine
