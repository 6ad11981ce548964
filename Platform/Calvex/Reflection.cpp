/*
 * Finds methods by name and flags, and calls methods or reads and writes fields and properties
 * with boxed values. Arguments are first turned into an array of addresses, the form a method's
 * thunk reads: a value type is passed as the address inside its box, a reference type as the
 * object pointer itself. InvokeMember picks an overload by testing the arguments against each
 * candidate, while InvokeWithArguments is given the method and raises when they do not match.
 * Property access goes through InvokeWithArguments, and field writes share its argument
 * conversion, so all of these accept and refuse the same values.
 */
#include "Platform/Calvex/Reflection.h"

#include "Platform/Calvex/Boxed.h"
#include "Platform/Calvex/Exception.h"
#include "Platform/Calvex/Runtime.h"

#include <cstring>
#include <string>
#include <vector>

namespace calvex
{
namespace
{
bool FlagsTake(const MethodInfo& method, uint32_t flags)
{
    // The field access mask serves for methods too, as metadata keeps the access of both in the
    // same bits. Whatever is not public, such as protected or internal, counts as NonPublic.
    const bool isPublic = (method.flags & FA::AccessMask) == MA::Public;
    if ((flags & (isPublic ? BindingFlags::Public : BindingFlags::NonPublic)) == 0)
        return false;
    return (flags & (method.IsStatic() ? BindingFlags::Static : BindingFlags::Instance)) != 0;
}

bool SameParameters(const MethodInfo& method, const std::vector<const ClassInfo*>& parameters)
{
    if (method.parameters.size() != parameters.size())
        return false;
    // The classes must be identical: a method taking a base class is not found by asking for a
    // derived one.
    for (size_t i = 0; i < parameters.size(); ++i)
        if (method.parameters[i] == nullptr || method.parameters[i]->klass != parameters[i])
            return false;
    return true;
}

// Whether an argument may be passed for a parameter, and the address the thunk reads.
bool Fits(const TypeInfo* parameter, MObject* argument, void*& address)
{
    if (parameter == nullptr || parameter->kind == kTypeByRef)
        return false;
    const ClassInfo* klass = parameter->klass;
    if (klass->valueType)
    {
        // Value types match by exact class, without widening: a boxed Int32 does not fit a Single
        // parameter, and null fits no value parameter here, unlike in FillSlot.
        if (argument == nullptr || argument->GetClass() != klass)
            return false;
        address = Unbox(argument);
        return true;
    }
    address = argument;
    return argument == nullptr || IsInstanceOf(argument, klass);
}
const char* const kWrappedRaise = "Exception has been thrown by the target of an invocation.";

// A box of a value class holding a copy of the value, its default for null.
MObject* BoxCopy(const ClassInfo* klass, MObject* value)
{
    return Box(klass, value == nullptr ? nullptr : Unbox(value));
}

const ClassInfo* TargetInvocationExceptionClass()
{
    return FindClassInImage(CorlibImage(), "System.Reflection", "TargetInvocationException");
}

// Where one argument of MethodBase.Invoke lives during the call: a value
// argument's box (a copy for a by-reference parameter), or the reference
// slot a reference parameter passed by reference reads and writes.
struct ArgumentSlot
{
    Ref<MObject> box;
    Ref<MObject> reference;
    // Points into box, at the reference member of this same slot, or at the argument object, so
    // the slot must neither move nor go away before the call is over.
    void* address = nullptr;
};

[[noreturn]] void RaiseNotConvertible(const MObject* argument, const ClassInfo* parameter)
{
    RaiseFormatted(SystemExceptionClass("ArgumentException"),
                   "Object of type '%s' cannot be converted to type '%s'.",
                   FullNameOf(argument->GetClass()).c_str(), FullNameOf(parameter).c_str());
}

// Checks one argument and sets up its slot. A type mismatch raises before the slot is changed;
// null is accepted for every parameter, as the default of a value type or as a null reference.
void FillSlot(const TypeInfo* parameter, MObject* argument, ArgumentSlot& slot)
{
    const ClassInfo* klass = parameter->klass;
    const bool byReference = parameter->kind == kTypeByRef;
    if (klass->valueType)
    {
        if (argument != nullptr && argument->GetClass() != klass)
            RaiseNotConvertible(argument, klass);
        // A by-value argument is read straight from the caller's box. By reference the method
        // writes into a copy: for a boxed 5 that it sets to 7, the copy holds 7 and the caller's
        // own box still holds 5.
        if (argument == nullptr || byReference)
            slot.box = Ref<MObject>::FromObject(BoxCopy(klass, argument));
        else
            slot.box = Ref<MObject>(argument);
        slot.address = Unbox(slot.box.Get());
        return;
    }
    if (argument != nullptr && !IsInstanceOf(argument, klass))
        RaiseNotConvertible(argument, klass);
    slot.reference = Ref<MObject>(argument);
    // By reference the thunk gets the address of the slot, which it can overwrite; a Ref is
    // exactly one pointer, so the slot has the layout of a plain object reference.
    slot.address = byReference ? static_cast<void*>(&slot.reference) : argument;
}
} // namespace

const MethodInfo* FindMethodWithFlags(const ClassInfo* klass, std::string_view name,
                                      const std::vector<const ClassInfo*>& parameters,
                                      uint32_t flags) noexcept
{
    // A method of the derived class is met before one of its bases with the same signature. The
    // result stays owned by its class's method list.
    for (const ClassInfo* c = klass; c != nullptr; c = c->parent)
        for (const auto& method : c->methods)
            if (method->name == name && FlagsTake(*method, flags) && SameParameters(*method, parameters))
                return method.get();
    return nullptr;
}

Ref<MObject> InvokeMember(const ClassInfo* klass, std::string_view name, uint32_t flags, MObject* target,
                          const Array<Ref<MObject>>* arguments)
{
    if ((flags & BindingFlags::InvokeMethod) == 0)
        RaiseFormatted(SystemExceptionClass("ArgumentException"), "%s",
                       "Must specify binding flags describing the invoke operation required.");
    const uint32_t count = arguments == nullptr ? 0 : arguments->Length();
    std::vector<void*> addresses(count);
    for (const ClassInfo* c = klass; c != nullptr; c = c->parent)
        for (const auto& method : c->methods)
        {
            // Name, count and flags are compared first, so the argument classes are examined only
            // for real candidates. The first one that fits is called, even if a later overload
            // would match too; a null argument therefore goes to the first fitting overload with a
            // reference parameter there.
            if (method->name != name || method->parameters.size() != count || !FlagsTake(*method, flags))
                continue;
            bool fits = true;
            // A candidate that fails may leave addresses behind; the one that fits has overwritten
            // every entry by the time it is called.
            for (uint32_t i = 0; i < count && fits; ++i)
                fits = Fits(method->parameters[i], (*arguments)[i].Get(), addresses[i]);
            if (!fits)
                continue;
            // Tested only once a method has matched, so an unknown name raises
            // MissingMethodException even with a null target. It must come before the virtual
            // lookup, which goes through the target.
            if (!method->IsStatic() && target == nullptr)
                RaiseNullReference("Non-static method requires a target.");
            const MethodInfo* called =
                method->IsStatic() ? method.get() : GetVirtualMethod(target, method.get());
            return Ref<MObject>::FromObject(
                called->thunk(called, method->IsStatic() ? nullptr : target, addresses.data()));
        }
    // A string_view need not end in a zero character, hence the explicit length for the name.
    RaiseFormatted(SystemExceptionClass("MissingMethodException"), "Method '%s.%.*s' not found.",
                   FullNameOf(klass).c_str(), static_cast<int>(name.size()), name.data());
}

Ref<MObject> InvokeWithArguments(const MethodInfo* method, MObject* target, Array<Ref<MObject>>* arguments)
{
    const uint32_t count = arguments == nullptr ? 0 : arguments->Length();
    if (method->parameters.size() != count)
        RaiseFormatted(SystemExceptionClass("ArgumentException"), "%s", "Parameter count mismatch.");
    // Sized once and never grown: an address taken by FillSlot may point into its slot, and a
    // reallocation would leave it dangling.
    std::vector<ArgumentSlot> slots(count);
    // The extra entry gives data() a real element to point at when the method has no parameters.
    std::vector<void*> addresses(count + 1, nullptr);
    for (uint32_t i = 0; i < count; ++i)
    {
        FillSlot(method->parameters[i], (*arguments)[i].Get(), slots[i]);
        addresses[i] = slots[i].address;
    }
    if (!method->IsStatic() && target == nullptr)
        RaiseNullReference("Non-static method requires a target.");
    const MethodInfo* called = method->IsStatic() ? method : GetVirtualMethod(target, method);
    Ref<MObject> raised;
    MObject* result = Invoke(called, method->IsStatic() ? nullptr : target, addresses.data(), &raised);
    // Takes a count on the result before the array stores and the exception handling below, so
    // that it has an owner throughout.
    Ref<MObject> counted = Ref<MObject>::FromObject(result);
    // Comes before the test for a raised exception, so values written by reference reach the array
    // even if the method then raised. A value parameter always has a box; an empty one marks a
    // reference parameter.
    for (uint32_t i = 0; i < count; ++i)
        if (method->parameters[i]->kind == kTypeByRef)
            (*arguments)[i] = slots[i].box.IsNull() ? slots[i].reference : slots[i].box;
    if (!raised.IsNull())
    {
        Ref<Exception> wrapper = NewException(TargetInvocationExceptionClass(), kWrappedRaise);
        // The cast to Exception is valid only for an instance of that class, so anything else
        // raised is left out of the wrapper.
        if (IsInstanceOf(raised.Get(), SystemExceptionClass("Exception")))
            wrapper->_innerException = Ref<Exception>(static_cast<Exception*>(raised.Get()));
        Raise(std::move(wrapper));
    }
    return counted;
}

namespace
{
void* FieldAddress(const FieldInfo* field, MObject* target)
{
    if ((field->flags & FA::Static) != 0)
        return field->staticAddress;
    if (target == nullptr)
        RaiseNullReference("Non-static field requires a target.");
    // The offset counts from the start of the object. The caller must pass a target whose class
    // has this field, since the class is not compared here.
    return reinterpret_cast<uint8_t*>(target) + field->offset;
}

Ref<MObject> CallAccessor(const MethodInfo* accessor, const char* missing, MObject* target, MObject* value)
{
    if (accessor == nullptr)
        RaiseFormatted(SystemExceptionClass("ArgumentException"), "%s", missing);
    Ref<Array<Ref<MObject>>> arguments;
    // A getter without parameters is called with a null array, which counts as 0 arguments, and
    // value is ignored. An accessor with two parameters, such as an indexer's setter, still gets
    // one entry and raises the count mismatch.
    if (!accessor->parameters.empty())
    {
        arguments = Array<Ref<MObject>>::New(1);
        (*arguments)[0] = Ref<MObject>(value);
    }
    return InvokeWithArguments(accessor, target, arguments.Get());
}
} // namespace

Ref<MObject> GetFieldValue(const FieldInfo* field, MObject* target)
{
    void* address = FieldAddress(field, target);
    const ClassInfo* klass = field->type->klass;
    // A value comes back as a box of its own, so changing the field later does not change the
    // result.
    if (klass->valueType)
        return Ref<MObject>::FromObject(Box(klass, address));
    return *static_cast<Ref<MObject>*>(address);
}

void SetFieldValue(const FieldInfo* field, MObject* target, MObject* value)
{
    void* address = FieldAddress(field, target);
    ArgumentSlot slot;
    // Converts before anything is written, so a value of the wrong type raises and leaves the
    // field as it was.
    FillSlot(field->type, value, slot);
    const ClassInfo* klass = field->type->klass;
    if (klass->valueType)
        std::memcpy(address, slot.address, static_cast<size_t>(ValueSizeOf(klass)));
    else
        *static_cast<Ref<MObject>*>(address) = slot.reference;
}

Ref<MObject> GetPropertyValue(const PropertyInfo* property, MObject* target)
{
    return CallAccessor(property->getter, "Property get method not found.", target, nullptr);
}

void SetPropertyValue(const PropertyInfo* property, MObject* target, MObject* value)
{
    CallAccessor(property->setter, "Property set method not found.", target, value);
}

bool IsPrimitiveClass(const ClassInfo* klass) noexcept
{
    if (klass == nullptr || !klass->valueType)
        return false;
    const uint8_t kind = klass->primitiveKind;
    // Boolean, Char, the integers, R4 and R8 have consecutive kinds in the metadata numbering; the
    // two pointer-sized integers lie outside that range and are tested separately.
    return (kind >= kTypeBoolean && kind <= kTypeR8) || kind == kTypeIntPtr || kind == kTypeUIntPtr;
}
} // namespace calvex
