#pragma once

#include "Platform/Calvex/Ref.h"
#include "Platform/Calvex/Types.h"

#include <cstdint>
#include <type_traits>

namespace calvex
{
// A one-dimensional managed array: the header, a uint32 length, then the
// elements from offset 24, references stored as Ref. Engine code indexes
// the elements unchecked; script access through At raises
// IndexOutOfRangeException.
class ArrayBase : public MObject
{
public:
    explicit ArrayBase(NoInit tag) noexcept : MObject(tag) {}
    ~ArrayBase() override;

    uint32_t Length() const noexcept { return m_Length; }
    uint8_t* Data() noexcept { return reinterpret_cast<uint8_t*>(this) + kElementsOffset; }
    const uint8_t* Data() const noexcept { return reinterpret_cast<const uint8_t*>(this) + kElementsOffset; }
    const ClassInfo* ElementClass() const noexcept;

    static constexpr size_t kElementsOffset = 24;

    // Raises IndexOutOfRangeException unless index < Length().
    void CheckIndex(int64_t index) const;

private:
    uint32_t m_Length;
    uint32_t m_Reserved;
};
static_assert(sizeof(ArrayBase) == ArrayBase::kElementsOffset, "elements follow the length");

// A new array of an array class's element class; a negative length raises OverflowException.
ArrayBase* NewArrayOfClass(const ClassInfo* arrayClass, int64_t length);

template <class T> class Array : public ArrayBase
{
public:
    explicit Array(NoInit tag) noexcept : ArrayBase(tag) {}

    T* Elements() noexcept { return reinterpret_cast<T*>(Data()); }
    const T* Elements() const noexcept { return reinterpret_cast<const T*>(Data()); }
    T& operator[](uint32_t i) noexcept { return Elements()[i]; }
    const T& operator[](uint32_t i) const noexcept { return Elements()[i]; }

    // Checked access for scripts.
    T& At(int64_t i)
    {
        CheckIndex(i);
        return Elements()[i];
    }
    int32_t GetLength() const noexcept { return static_cast<int32_t>(Length()); }

    static Ref<Array> New(int64_t length)
    {
        return Ref<Array>(static_cast<Array*>(NewArrayOfClass(ClassOf<Array>(), length)));
    }
};
} // namespace calvex
