#pragma once

#include "Platform/Calvex/Metadata.h"
#include "Platform/Calvex/Ref.h"

#include <cstdint>
#include <type_traits>

namespace calvex
{
class String;
class ArrayBase;
template <class T> class Array;
class ListBase;
template <class T> class List;
class Enumerator;
class EnumeratorObject;

// The class registered for a C++ type; set once when its assembly declares it.
template <class T> struct TypeSlot
{
    static inline ClassInfo* klass = nullptr;
};

// Built-in classes of the core library, by the kind of their type.
const ClassInfo* CorlibClass(uint8_t kind) noexcept;
// The one-dimensional array class of an element class, made on first use.
const ClassInfo* ArrayClassOf(const ClassInfo* elementClass, int32_t rank = 1);
// "List`1" of the core library instantiated over an element class.
const ClassInfo* ListClassOf(const ClassInfo* elementClass);
// A by-reference type descriptor of a class (parameters passed by address).
const TypeInfo* ByRefTypeOf(const ClassInfo* klass);

template <class T> struct IsRef : std::false_type
{
};
template <class T> struct IsRef<Ref<T>> : std::true_type
{
    using Target = T;
};

template <class T> struct IsArray : std::false_type
{
};
template <class E> struct IsArray<Array<E>> : std::true_type
{
    using Element = E;
};
template <class T> struct IsList : std::false_type
{
};
template <class E> struct IsList<List<E>> : std::true_type
{
    using Element = E;
};

// The class of an element or field type: Ref<C> is C's class, others their own.
template <class T> const ClassInfo* ElementClassOf()
{
    if constexpr (IsRef<T>::value)
        return ClassOf<typename IsRef<T>::Target>();
    else
        return ClassOf<T>();
}

template <class T> const ClassInfo* ClassOf()
{
    using U = std::remove_cv_t<T>;
    if constexpr (std::is_same_v<U, bool>)
        return CorlibClass(kTypeBoolean);
    else if constexpr (std::is_same_v<U, char16_t>)
        return CorlibClass(kTypeChar);
    else if constexpr (std::is_same_v<U, int8_t>)
        return CorlibClass(kTypeI1);
    else if constexpr (std::is_same_v<U, uint8_t>)
        return CorlibClass(kTypeU1);
    else if constexpr (std::is_same_v<U, int16_t>)
        return CorlibClass(kTypeI2);
    else if constexpr (std::is_same_v<U, uint16_t>)
        return CorlibClass(kTypeU2);
    else if constexpr (std::is_same_v<U, int32_t>)
        return CorlibClass(kTypeI4);
    else if constexpr (std::is_same_v<U, uint32_t>)
        return CorlibClass(kTypeU4);
    else if constexpr (std::is_same_v<U, int64_t>)
        return CorlibClass(kTypeI8);
    else if constexpr (std::is_same_v<U, uint64_t>)
        return CorlibClass(kTypeU8);
    else if constexpr (std::is_same_v<U, float>)
        return CorlibClass(kTypeR4);
    else if constexpr (std::is_same_v<U, double>)
        return CorlibClass(kTypeR8);
    else if constexpr (std::is_same_v<U, void>)
        return CorlibClass(kTypeVoid);
    else if constexpr (std::is_pointer_v<U>)
        return CorlibClass(kTypeIntPtr);
    else if constexpr (std::is_same_v<U, MObject>)
        return CorlibClass(kTypeObject);
    else if constexpr (IsArray<U>::value)
        return ArrayClassOf(ElementClassOf<typename IsArray<U>::Element>());
    else if constexpr (IsList<U>::value)
        return ListClassOf(ElementClassOf<typename IsList<U>::Element>());
    else
        return TypeSlot<U>::klass;
}

// The type descriptor of a field, parameter or result type.
template <class T> const TypeInfo* TypeOf()
{
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_lvalue_reference_v<T> && !std::is_const_v<std::remove_reference_t<T>>)
        return ByRefTypeOf(ElementClassOf<U>());
    else
    {
        const ClassInfo* klass = ElementClassOf<U>();
        return klass == nullptr ? nullptr : &klass->byValue;
    }
}
} // namespace calvex
