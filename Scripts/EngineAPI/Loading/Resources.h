#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"

// The assets of the build's resource folders, by path: lower case does not
// matter, "\" reads as "/". Load answers the first entry of the path that is
// of the type, or, for a game object, its first component of the type; null
// when none is. A null type raises NullReferenceException.
namespace OrvelEngine
{
// A resource load as a handle: the path and the type asked for.
class ResourceRequest : public AsyncOperation
{
    CALVEX_CLASS(ResourceRequest, AsyncOperation);

public:
    calvex::Ref<calvex::String> m_Path;
    calvex::Ref<calvex::MObject> m_Type;

    // Resources.Load of the path and type.
    calvex::Ref<Object> get_asset();
};

class Resources : public calvex::MObject
{
    CALVEX_CLASS(Resources, calvex::MObject);

public:
    static calvex::Ref<Object> Load(calvex::Ref<calvex::String> path);
    static calvex::Ref<Object> Load(calvex::Ref<calvex::String> path,
                                    calvex::Ref<calvex::MObject> systemType);
    // Load for T, cast to T (InvalidCastException when the result is not one).
    template <class T> static calvex::Ref<T> Load(calvex::Ref<calvex::String> path)
    {
        calvex::Ref<Object> found = Load(std::move(path), TypeOf<T>());
        return calvex::Ref<T>(Cast<T>(found.Get()));
    }
    // Every loaded object of the type: assets and hidden objects included.
    static calvex::Ref<calvex::ArrayBase> FindObjectsOfTypeAll(calvex::Ref<calvex::MObject> systemType);
    // A new array of T holding the elements, each cast to T; null for null.
    template <class T>
    static calvex::Ref<calvex::Array<calvex::Ref<T>>>
    CastObjectArray(const calvex::Ref<calvex::ArrayBase>& objects)
    {
        if (objects.IsNull())
            return nullptr;
        auto* source = static_cast<calvex::Array<calvex::Ref<calvex::MObject>>*>(objects.Get());
        calvex::Ref<calvex::Array<calvex::Ref<T>>> cast =
            calvex::Array<calvex::Ref<T>>::New(source->Length());
        for (uint32_t i = 0; i < source->Length(); ++i)
            (*cast)[i] = calvex::Ref<T>(Cast<T>((*source)[i].Get()));
        return cast;
    }

private:
    template <class T> static calvex::Ref<calvex::MObject> TypeOf()
    {
        return calvex::Ref<calvex::MObject>(calvex::TypeObjectOf(calvex::ClassOf<T>()));
    }
    template <class T> static T* Cast(calvex::MObject* object)
    {
        if (object != nullptr && !calvex::IsInstanceOf(object, calvex::ClassOf<T>()))
            calvex::RaiseInvalidCast(object->GetClass(), calvex::ClassOf<T>());
        return static_cast<T*>(object);
    }
};
} // namespace OrvelEngine
