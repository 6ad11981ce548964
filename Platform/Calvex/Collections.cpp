/*
 * Implements the object list, stack and hashtable of System.Collections and registers them,
 * together with several System value types, as runtime classes in an image. The stack and the
 * hashtable store their elements in ArrayList objects that they create on the first Push or Add,
 * so a fresh one counts zero with no storage at all. RegisterCollections gives each class the
 * construct function and instance size that an allocation needs, so it has to run before the first
 * New.
 */
#include "Platform/Calvex/Collections.h"

#include "Platform/Calvex/ClassBuilder.h"
#include "Platform/Calvex/Decimal.h"
#include "Platform/Calvex/Guid.h"
#include "Platform/Calvex/Heap.h"
#include "Platform/Calvex/Runtime.h"
#include "Platform/Calvex/String.h"

#include <algorithm>
#include <cstring>

namespace calvex
{
ClassInfo* DeclareClass(Image& image, std::string_view nameSpace, std::string_view name,
                        const ClassInfo* declaring, uint32_t flags);

namespace
{
// Runs the constructor in memory that is already allocated. The NoInit constructor of ArrayList
// does not set _size or _version, so an empty list relies on that memory holding zeros beforehand.
template <class T> MObject* ConstructAs(void* memory)
{
    return ::new (memory) T(NoInit{});
}

// A null from the heap becomes an out-of-memory raise here, which is why the New methods return
// the result without a check of their own.
template <class T> Ref<T> NewInstance()
{
    Ref<T> r(static_cast<T*>(Heap::NewObject(ClassOf<T>())));
    if (r.IsNull())
        RaiseOutOfMemory();
    return r;
}

// Keys match by identity, or by text when both are strings; two separate boxes of the same number
// are different keys. Both arguments must be non-null, which Hashtable::Add ensures by refusing
// null keys.
bool SameKey(MObject* a, MObject* b)
{
    if (a == b)
        return true;
    const ClassInfo* string = ClassOf<String>();
    return a->GetClass() == string && b->GetClass() == string &&
           static_cast<String*>(a)->View() == static_cast<String*>(b)->View();
}

ClassInfo* Declare(Image& image, const char* nameSpace, const char* name, const ClassInfo* parent,
                   uint32_t flags, uint8_t kind)
{
    ClassInfo* klass = DeclareClass(image, nameSpace, name, nullptr, flags);
    klass->parent = parent;
    // The by-value type points back at its own class, so it can only be filled in once the class
    // exists.
    klass->byValue = TypeInfo{kind, klass};
    return klass;
}
// A value class of the "System" namespace over a C++ value type, members to follow.
template <class T> ClassInfo* DeclareValue(Image& image, const char* name, const ClassInfo* parent)
{
    ClassInfo* klass =
        Declare(image, "System", name, parent, TA::Public | TA::Sealed | TA::Serializable, kTypeValueType);
    TypeSlot<T>::klass = klass;
    klass->valueType = true;
    klass->construct = &ConstructBox;
    // A boxed value is the object header followed by the value, so the header is added here. The
    // reference classes below use plain sizeof, as their MObject base is already part of it.
    klass->instanceSize = static_cast<int32_t>(kObjectHeaderSize + sizeof(T));
    return klass;
}
} // namespace

// The bound is _size and not the array's length: after three adds the array has four slots, yet
// index 3 raises.
Ref<MObject> ArrayList::get_Item(int32_t index) const
{
    if (index < 0 || index >= _size)
        RaiseFormatted(
            SystemExceptionClass("ArgumentOutOfRangeException"), "%s",
            "Index was out of range. Must be non-negative and less than the size of the collection.");
    return Elements()[index];
}

int32_t ArrayList::Add(Ref<MObject> value)
{
    const int32_t capacity = _items ? static_cast<int32_t>(_items->Length()) : 0;
    if (_size == capacity)
    {
        // Capacity goes 0, 4, 8, 16 and so on, so repeated adds seldom have to move the elements.
        Ref<ArrayBase> grown(NewArrayOfClass(ArrayClassOf(ClassOf<MObject>()), std::max(4, capacity * 2)));
        auto* to = reinterpret_cast<Ref<MObject>*>(grown->Data());
        for (int32_t i = 0; i < _size; ++i)
            to[i] = std::move(Elements()[i]);
        // The swap comes after the loop because Elements() reads through _items, which must still
        // be the old array while its elements are moved out.
        _items = grown;
    }
    Elements()[_size] = std::move(value);
    ++_version;
    // Returns the old count, which is the new element's index, and then raises the count.
    return _size++;
}

Ref<ArrayList> ArrayList::New()
{
    return NewInstance<ArrayList>();
}

// The scan over the existing keys makes each Add linear in the count. All checks come before the
// two appends, so a refused key leaves both lists unchanged and index i keeps naming one pair in
// _keys and _values.
void Hashtable::Add(Ref<MObject> key, Ref<MObject> value)
{
    if (key.IsNull())
        RaiseFormatted(SystemExceptionClass("ArgumentNullException"), "%s", "Key cannot be null.");
    if (!_keys)
    {
        _keys = ArrayList::New();
        _values = ArrayList::New();
    }
    for (int32_t i = 0; i < get_Count(); ++i)
        if (SameKey(KeyAt(i), key.Get()))
            RaiseFormatted(SystemExceptionClass("ArgumentException"), "%s", "Item has already been added.");
    _keys->Add(std::move(key));
    _values->Add(std::move(value));
}

// Compares text directly, so no String has to be created for a lookup. A null result can also mean
// that the key is present with a null value.
MObject* Hashtable::FindByText(std::u16string_view key) const
{
    for (int32_t i = 0; i < get_Count(); ++i)
        if (KeyAt(i)->GetClass() == ClassOf<String>() && static_cast<String*>(KeyAt(i))->View() == key)
            return ValueAt(i);
    return nullptr;
}

void Stack::Push(Ref<MObject> value)
{
    if (_list.IsNull())
        _list = ArrayList::New();
    _list->Add(std::move(value));
}

Ref<MObject> Stack::Peek() const
{
    // The count is also zero when _list was never created, so this one test guards the dereference
    // below as well.
    if (get_Count() == 0)
        RaiseFormatted(SystemExceptionClass("InvalidOperationException"), "%s", "Stack empty.");
    return _list->Elements()[_list->_size - 1];
}

Ref<MObject> Stack::Pop()
{
    // Peek raises on an empty stack before anything is changed, so _size cannot drop below zero.
    Ref<MObject> top = Peek();
    // Clearing the slot drops the array's reference to the popped object. With three elements,
    // slot 2 is cleared and _size becomes 2.
    _list->Elements()[--_list->_size] = nullptr;
    ++_list->_version;
    return top;
}

Ref<Stack> Stack::New()
{
    return NewInstance<Stack>();
}

Ref<Hashtable> Hashtable::New()
{
    return NewInstance<Hashtable>();
}

// Each class is declared, then given its slot, construct function and size, then its members, and
// is completed last. ArrayList goes before Stack and Hashtable, whose fields refer to it.
void RegisterCollections(Image& image, const ClassInfo* object, const ClassInfo* valueType)
{
    for (const char* name : {"IList", "IDictionary"})
        CompleteClass(*Declare(image, "System.Collections", name, nullptr,
                               TA::Public | TA::Interface | TA::Abstract, kTypeClass),
                      nullptr);

    ClassInfo* list =
        Declare(image, "System.Collections", "ArrayList", object, TA::Public | TA::Serializable, kTypeClass);
    TypeSlot<ArrayList>::klass = list;
    list->construct = &ConstructAs<ArrayList>;
    list->instanceSize = sizeof(ArrayList);
    {
        ClassBuilder<ArrayList> r(*list);
        r.Field("_items", &ArrayList::_items, FA::Private);
        r.Field("_size", &ArrayList::_size, FA::Private);
        r.Field("_version", &ArrayList::_version, FA::Private);
        r.Property("Count", &ArrayList::get_Count);
        r.Method("get_Item", &ArrayList::get_Item);
        r.Method("Add", &ArrayList::Add);
        CompleteClass(*list, object);
    }

    ClassInfo* stack =
        Declare(image, "System.Collections", "Stack", object, TA::Public | TA::Serializable, kTypeClass);
    TypeSlot<Stack>::klass = stack;
    stack->construct = &ConstructAs<Stack>;
    stack->instanceSize = sizeof(Stack);
    {
        ClassBuilder<Stack> r(*stack);
        r.Field("_list", &Stack::_list, FA::Private);
        r.Property("Count", &Stack::get_Count);
        r.Method("Push", &Stack::Push);
        r.Method("Pop", &Stack::Pop);
        r.Method("Peek", &Stack::Peek);
        CompleteClass(*stack, object);
    }

    ClassInfo* table =
        Declare(image, "System.Collections", "Hashtable", object, TA::Public | TA::Serializable, kTypeClass);
    TypeSlot<Hashtable>::klass = table;
    table->construct = &ConstructAs<Hashtable>;
    table->instanceSize = sizeof(Hashtable);
    {
        ClassBuilder<Hashtable> r(*table);
        r.Field("_keys", &Hashtable::_keys, FA::Private);
        r.Field("_values", &Hashtable::_values, FA::Private);
        r.Property("Count", &Hashtable::get_Count);
        r.Method("Add", &Hashtable::Add);
        CompleteClass(*table, object);
    }

    // Enum is looked up by name and not passed in, so it has to be in the image before this
    // function runs.
    const ClassInfo* enumBase = FindClassInImage(&image, "System", "Enum");
    ClassInfo* kind = DeclareValue<DateTimeKind>(image, "DateTimeKind", enumBase);
    kind->isEnum = true;
    // The enum's underlying type is a 32-bit integer.
    kind->elementClass = CorlibClass(kTypeI4);
    CompleteClass(*kind, enumBase);

    ClassInfo* timeSpan = DeclareValue<TimeSpan>(image, "TimeSpan", valueType);
    {
        ClassBuilder<TimeSpan> r(*timeSpan);
        r.Field("_ticks", &TimeSpan::ticks, FA::Private);
        r.Property("TotalMilliseconds", &TimeSpan::get_TotalMilliseconds);
        CompleteClass(*timeSpan, valueType);
    }

    ClassInfo* dateTime = DeclareValue<DateTime>(image, "DateTime", valueType);
    {
        ClassBuilder<DateTime> r(*dateTime);
        r.Field("_ticks", &DateTime::ticks, FA::Private);
        r.Field("_kind", &DateTime::kind, FA::Private);
        r.Method("ToUniversalTime", &DateTime::ToUniversalTime);
        r.Property("Ticks", &DateTime::get_Ticks);
        r.Property("Kind", &DateTime::get_Kind);
        CompleteClass(*dateTime, valueType);
    }

    ClassInfo* decimal = DeclareValue<Decimal>(image, "Decimal", valueType);
    {
        ClassBuilder<Decimal> r(*decimal);
        r.Field("flags", &Decimal::flags, FA::Private);
        r.Field("hi", &Decimal::hi, FA::Private);
        r.Field("lo", &Decimal::lo, FA::Private);
        r.Field("mid", &Decimal::mid, FA::Private);
        CompleteClass(*decimal, valueType);
    }
    CompleteClass(*DeclareValue<Guid>(image, "Guid", valueType), valueType);
}
} // namespace calvex
