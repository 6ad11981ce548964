/*
 * Creates arrays, list storage and boxed values, and finds the reference slots inside array
 * elements. Creation goes through Heap::NewSized with a callback that constructs the object in
 * place, and the length or value is written afterwards. What an element holds is read from the
 * array's class: references, values with reference fields, or plain data. The array destructor
 * empties the slots through the same walk, which list growth relies on when it zeroes the old
 * array.
 */
#include "Platform/Calvex/Array.h"

#include "Platform/Calvex/ArraySlots.h"
#include "Platform/Calvex/Boxed.h"
#include "Platform/Calvex/Exception.h"
#include "Platform/Calvex/Heap.h"
#include "Platform/Calvex/List.h"
#include "Platform/Calvex/Runtime.h"

#include <cstring>
#include <limits>
#include <new>

namespace calvex
{
namespace
{
MObject* ConstructArray(void* memory)
{
    // This constructor gives m_Length no value, so NewArrayOfClass has to store it before the
    // array is used.
    return ::new (memory) ArrayBase(NoInit{});
}
} // namespace

MObject* ConstructBox(void* memory)
{
    return ::new (memory) BoxBase(NoInit{});
}

ArrayBase::~ArrayBase()
{
    if (HasElementSlots(*this))
        VisitElementSlots(
            *this, [](MObject** slot, void*) { SetScriptingRefAt(slot, nullptr); }, nullptr);
}

// Must answer by the same tests as VisitElementSlots, since the destructor skips the walk when
// this is false. Values without reference offsets have no slots.
bool HasElementSlots(const ArrayBase& array) noexcept
{
    const ClassInfo* klass = array.GetClass();
    if (klass == nullptr)
        return false;
    if (klass->elementsAreReferences)
        return true;
    const ClassInfo* element = klass->elementClass;
    return element != nullptr && element->valueType && !element->referenceOffsets.empty();
}

void VisitElementSlots(ArrayBase& array, ElementSlotVisitor visit, void* context)
{
    const ClassInfo* klass = array.GetClass();
    if (klass == nullptr)
        return;
    if (klass->elementsAreReferences)
    {
        MObject** elements = reinterpret_cast<MObject**>(array.Data());
        for (uint32_t i = 0; i < array.Length(); ++i)
            visit(&elements[i], context);
        return;
    }
    const ClassInfo* element = klass->elementClass;
    if (element == nullptr || !element->valueType || element->referenceOffsets.empty())
        return;
    // A value type's field offsets count the box header; an element has none.
    const size_t stride = static_cast<size_t>(klass->elementSize);
    for (uint32_t i = 0; i < array.Length(); ++i)
    {
        // With a stride of 24, element 2 starts 48 bytes into the data, and a field whose offset
        // equals kObjectHeaderSize is at its first byte.
        uint8_t* base = array.Data() + stride * i;
        for (int32_t offset : element->referenceOffsets)
            visit(reinterpret_cast<MObject**>(base + (static_cast<size_t>(offset) - kObjectHeaderSize)),
                  context);
    }
}

const ClassInfo* ArrayBase::ElementClass() const noexcept
{
    return GetClass()->elementClass;
}

void ArrayBase::CheckIndex(int64_t index) const
{
    if (index < 0 || index >= static_cast<int64_t>(m_Length))
        RaiseIndexOutOfRange();
}

ArrayBase* NewArrayOfClass(const ClassInfo* arrayClass, int64_t length)
{
    if (length < 0)
        RaiseOverflow();
    if (arrayClass == nullptr || arrayClass->rank == 0)
        return nullptr;
    const size_t elementSize = static_cast<size_t>(arrayClass->elementSize);
    // The length must fit the uint32 field, and the element bytes must stay within half of size_t
    // so that adding the header below cannot wrap. The zero test keeps the division defined.
    if (length > static_cast<int64_t>(std::numeric_limits<uint32_t>::max()) ||
        (elementSize != 0 &&
         static_cast<uint64_t>(length) > (std::numeric_limits<size_t>::max() / 2) / elementSize))
        RaiseOutOfMemory();
    const size_t bytes = ArrayBase::kElementsOffset + elementSize * static_cast<size_t>(length);
    auto* array = static_cast<ArrayBase*>(Heap::NewSized(arrayClass, bytes, &ConstructArray));
    if (array == nullptr)
        RaiseOutOfMemory();
    reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(array) + kObjectHeaderSize)[0] =
        static_cast<uint32_t>(length);
    return array;
}

const ClassInfo* ListBase::ElementClass() const noexcept
{
    const ClassInfo* klass = GetClass();
    return klass->genericArguments.empty() ? nullptr : klass->genericArguments[0];
}

void ListBase::RaiseIndexOutOfRange()
{
    RaiseFormatted(SystemExceptionClass("ArgumentOutOfRangeException"), "%s",
                   "Index was out of range. Must be non-negative and less than the size of the collection.");
}

void ListBase::Grow(int32_t minimum)
{
    const int64_t capacity = _items ? static_cast<int64_t>(_items->Length()) : 0;
    if (capacity >= minimum)
        return;
    // Capacity doubles from 4 but never falls short of the request: 0 to 1 gives 4, 4 to 5 gives
    // 8, 8 to 20 gives 20. Doubling in 64 bits cannot overflow as int32 would.
    const int64_t grown = std::max<int64_t>(minimum, capacity == 0 ? 4 : capacity * 2);
    Ref<ArrayBase> items(NewArrayOfClass(ArrayClassOf(ElementClass()), grown));
    if (_items)
    {
        // Moved, not copied: the old array, freed later, must not release the references its elements
        // held, whether they are references or values holding some.
        const size_t moved = static_cast<size_t>(_size) * static_cast<size_t>(items->GetClass()->elementSize);
        std::memcpy(items->Data(), _items->Data(), moved);
        std::memset(_items->Data(), 0, moved);
    }
    _items = items;
}

ListBase* NewListOfClass(const ClassInfo* listClass)
{
    return static_cast<ListBase*>(Heap::NewObject(listClass));
}

MObject* Box(const ClassInfo* valueClass, const void* value)
{
    if (valueClass == nullptr || !valueClass->valueType)
        return nullptr;
    const size_t size = static_cast<size_t>(ValueSizeOf(valueClass));
    // At least 8 payload bytes are reserved, so a 1-byte value still gets 8, while only its own
    // size is copied below.
    MObject* box = Heap::NewSized(valueClass, kObjectHeaderSize + std::max<size_t>(size, 8), &ConstructBox);
    if (box == nullptr)
        RaiseOutOfMemory();
    if (value != nullptr)
        std::memcpy(static_cast<BoxBase*>(box)->Value(), value, size);
    return box;
}

void* Unbox(MObject* box) noexcept
{
    if (box == nullptr || !box->GetClass()->valueType)
        return nullptr;
    // Points into the box itself, so it is good only while the box lives.
    return static_cast<BoxBase*>(box)->Value();
}
} // namespace calvex
