#pragma once

#include "Platform/Calvex/Ref.h"
#include "Platform/Calvex/Types.h"

namespace calvex
{
// A boxed value type: the value at offset 16, right after the header.
class BoxBase : public MObject
{
public:
    explicit BoxBase(NoInit tag) noexcept : MObject(tag) {}
    void* Value() noexcept { return reinterpret_cast<uint8_t*>(this) + kObjectHeaderSize; }
};

// What instances of value classes are made with (a zero-filled box).
MObject* ConstructBox(void* memory);

// Boxes a copy of the value at address as an instance of the value class;
// Unbox gives the address of the value inside a box (null for null).
MObject* Box(const ClassInfo* valueClass, const void* value);
void* Unbox(MObject* box) noexcept;

template <class T> class Boxed : public BoxBase
{
public:
    explicit Boxed(NoInit tag) noexcept : BoxBase(tag) {}
    T& Get() noexcept { return *static_cast<T*>(Value()); }

    static Ref<Boxed> New(const T& value)
    {
        return Ref<Boxed>(static_cast<Boxed*>(Box(ClassOf<T>(), &value)));
    }
};
} // namespace calvex
