#include "Platform/Calvex/Reflection.h"

#include "Platform/Calvex/Boxed.h"
#include "Platform/Calvex/Exception.h"
#include "Platform/Calvex/Runtime.h"

#include <string>

namespace calvex
{
namespace
{
bool FlagsTake(const MethodInfo& method, uint32_t flags)
{
    const bool isPublic = (method.flags & FA::AccessMask) == MA::Public;
    if ((flags & (isPublic ? BindingFlags::Public : BindingFlags::NonPublic)) == 0)
        return false;
    return (flags & (method.IsStatic() ? BindingFlags::Static : BindingFlags::Instance)) != 0;
}

bool SameParameters(const MethodInfo& method, const std::vector<const ClassInfo*>& parameters)
{
    if (method.parameters.size() != parameters.size())
        return false;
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
        if (argument == nullptr || argument->GetClass() != klass)
            return false;
        address = Unbox(argument);
        return true;
    }
    address = argument;
    return argument == nullptr || IsInstanceOf(argument, klass);
}
} // namespace

const MethodInfo* FindMethodWithFlags(const ClassInfo* klass, std::string_view name,
                                      const std::vector<const ClassInfo*>& parameters,
                                      uint32_t flags) noexcept
{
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
            if (method->name != name || method->parameters.size() != count || !FlagsTake(*method, flags))
                continue;
            bool fits = true;
            for (uint32_t i = 0; i < count && fits; ++i)
                fits = Fits(method->parameters[i], (*arguments)[i].Get(), addresses[i]);
            if (!fits)
                continue;
            if (!method->IsStatic() && target == nullptr)
                RaiseNullReference("Non-static method requires a target.");
            const MethodInfo* called =
                method->IsStatic() ? method.get() : GetVirtualMethod(target, method.get());
            return Ref<MObject>::FromObject(
                called->thunk(called, method->IsStatic() ? nullptr : target, addresses.data()));
        }
    RaiseFormatted(SystemExceptionClass("MissingMethodException"), "Method '%s.%.*s' not found.",
                   FullNameOf(klass).c_str(), static_cast<int>(name.size()), name.data());
}

bool IsPrimitiveClass(const ClassInfo* klass) noexcept
{
    if (klass == nullptr || !klass->valueType)
        return false;
    const uint8_t kind = klass->primitiveKind;
    return (kind >= kTypeBoolean && kind <= kTypeR8) || kind == kTypeIntPtr || kind == kTypeUIntPtr;
}
} // namespace calvex
