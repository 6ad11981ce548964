#pragma once

#include "Platform/Calvex/Array.h"
#include "Platform/Calvex/Ref.h"
#include "Platform/Calvex/Types.h"

#include <cstdint>

namespace calvex
{
// System.Collections.ArrayList: boxed or reference elements in a growable
// object[], kept in the order they were added.
class ArrayList final : public MObject
{
public:
    explicit ArrayList(NoInit tag) noexcept : MObject(tag) {}

    int32_t get_Count() const { return _size; }
    // Raises ArgumentOutOfRangeException outside 0..Count-1.
    Ref<MObject> get_Item(int32_t index) const;
    // The index the element was added at.
    int32_t Add(Ref<MObject> value);

    static Ref<ArrayList> New();

    // The elements, unchecked (Count of them are set).
    Ref<MObject>* Elements() const noexcept { return reinterpret_cast<Ref<MObject>*>(_items->Data()); }

    Ref<ArrayBase> _items; // an object[]
    int32_t _size;
    int32_t _version;
};

// System.Collections.Hashtable, as far as the engine builds and reads one:
// pairs kept in the order they were added. Add raises ArgumentException for a
// null key or one already present (same object, or a string of equal text).
class Hashtable final : public MObject
{
public:
    explicit Hashtable(NoInit tag) noexcept : MObject(tag) {}

    int32_t get_Count() const { return _keys ? _keys->get_Count() : 0; }
    void Add(Ref<MObject> key, Ref<MObject> value);
    // The pair at an index, 0..Count-1 (unchecked).
    MObject* KeyAt(int32_t index) const { return _keys->Elements()[index].Get(); }
    MObject* ValueAt(int32_t index) const { return _values->Elements()[index].Get(); }
    // The value under a string key of this text, or null.
    MObject* FindByText(std::u16string_view key) const;

    static Ref<Hashtable> New();

    Ref<ArrayList> _keys;
    Ref<ArrayList> _values;
};

// System.DateTime: 100-nanosecond ticks since 0001-01-01 00:00, always UTC
// here (ToUniversalTime gives the same value).
struct DateTime
{
    int64_t ticks;

    static constexpr int64_t kMaxTicks = 3155378975999999999; // 9999-12-31 23:59:59.9999999
    // Raises ArgumentOutOfRangeException outside 0..kMaxTicks.
    static DateTime FromTicks(int64_t ticks);
    DateTime ToUniversalTime() const { return *this; }
    int64_t get_Ticks() const { return ticks; }
};

void RegisterCollections(Image& image, const ClassInfo* object, const ClassInfo* valueType);
} // namespace calvex
