#pragma once

#include "Platform/Calvex/MObject.h"

#include <cstddef>
#include <type_traits>
#include <utility>

namespace calvex
{
[[noreturn]] void RaiseNullReference();
// Offset of interface I inside the object, found through the object's class.
void* InterfaceOf(MObject* object, const ClassInfo* interfaceClass);
template <class T> const ClassInfo* ClassOf();

template <class T> constexpr bool kIsManagedClass = std::is_base_of_v<MObject, T>;
template <class T> constexpr bool kIsEngineClass = std::is_base_of_v<EngineObject, T>;

// A counted reference to a managed object, for locals, fields, elements and
// parameters: 8 bytes holding the object's start address (also for interface
// types, which add their offset on access). For engine objects, truth is
// "exists" (the native object is alive) and == compares as the engine API
// does (by instance ID; destroyed equals null); ReferenceEquals tests
// identity. -> on a null
// reference raises NullReferenceException.
template <class T> class Ref
{
public:
    Ref() noexcept : m_Object(nullptr) {}
    Ref(std::nullptr_t) noexcept : m_Object(nullptr) {}
    Ref(T* object) noexcept : m_Object(ToObject(object)) { Retain(); }
    Ref(const Ref& other) noexcept : m_Object(other.m_Object) { Retain(); }
    Ref(Ref&& other) noexcept : m_Object(other.m_Object) { other.m_Object = nullptr; }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) noexcept : m_Object(other.Object())
    {
        Retain();
    }
    ~Ref() { Drop(); }

    Ref& operator=(const Ref& other) noexcept
    {
        Reset(other.m_Object);
        return *this;
    }
    Ref& operator=(Ref&& other) noexcept
    {
        if (this != &other)
        {
            Drop();
            m_Object = other.m_Object;
            other.m_Object = nullptr;
        }
        return *this;
    }
    Ref& operator=(std::nullptr_t) noexcept
    {
        Reset(nullptr);
        return *this;
    }

    // Adopts a start address as stored in a field or argument vector.
    static Ref FromObject(MObject* object) noexcept
    {
        Ref r;
        r.Reset(object);
        return r;
    }

    T* Get() const noexcept
    {
        if constexpr (kIsManagedClass<T>)
            return static_cast<T*>(m_Object);
        else
            return m_Object == nullptr ? nullptr : static_cast<T*>(InterfaceOf(m_Object, ClassOf<T>()));
    }
    MObject* Object() const noexcept { return m_Object; }
    bool IsNull() const noexcept { return m_Object == nullptr; }

    T* operator->() const
    {
        if (m_Object == nullptr)
            RaiseNullReference();
        return Get();
    }
    T& operator*() const { return *operator->(); }

    explicit operator bool() const noexcept
    {
        if constexpr (kIsEngineClass<T>)
            return m_Object != nullptr && static_cast<T*>(m_Object)->m_NativePointer != nullptr;
        else
            return m_Object != nullptr;
    }

    void Reset(MObject* object) noexcept
    {
        if (object != nullptr)
            object->AddRef();
        MObject* old = m_Object;
        m_Object = object;
        if (old != nullptr)
            old->Release();
    }

private:
    static MObject* ToObject(T* object) noexcept
    {
        if constexpr (kIsManagedClass<T>)
            return object;
        else
            return object == nullptr ? nullptr : dynamic_cast<MObject*>(object);
    }
    void Retain() noexcept
    {
        if (m_Object != nullptr)
            m_Object->AddRef();
    }
    void Drop() noexcept
    {
        if (m_Object != nullptr)
            m_Object->Release();
        m_Object = nullptr;
    }

    MObject* m_Object;
};
static_assert(sizeof(Ref<MObject>) == 8, "a reference is one pointer");

// Compares as the engine API compares engine objects: two nulls are equal; a
// null equals an engine object whose native object is gone (or never was);
// two engine objects are equal when their instance IDs are (so two references
// to one destroyed object stay equal, and two never-bound ones are equal).
// Anything else compares by identity.
bool CompareObjects(MObject* a, MObject* b) noexcept;

template <class T, class U> bool operator==(const Ref<T>& a, const Ref<U>& b) noexcept
{
    if constexpr (kIsEngineClass<T> || kIsEngineClass<U>)
        return CompareObjects(a.Object(), b.Object());
    else
        return a.Object() == b.Object();
}
template <class T> bool operator==(const Ref<T>& a, std::nullptr_t) noexcept
{
    return !a;
}

inline bool ReferenceEquals(MObject* a, MObject* b) noexcept
{
    return a == b;
}
template <class T, class U> bool ReferenceEquals(const Ref<T>& a, const Ref<U>& b) noexcept
{
    return a.Object() == b.Object();
}

// Stores obj into a reference slot of a field or element, counting both ends.
void SetScriptingRefAt(MObject** slot, MObject* object) noexcept;
} // namespace calvex
