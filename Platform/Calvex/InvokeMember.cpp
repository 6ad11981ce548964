/*
 * Calls a method chosen by name at run time. FindInvokable picks it by name, argument count and
 * binding flags; InvokeMember then turns the arguments into addresses, lets GetVirtualMethod
 * settle which method runs for the target, and raises again what the call raised.
 */
#include "Platform/Calvex/InvokeMember.h"

#include "Platform/Calvex/Boxed.h"
#include "Platform/Calvex/Exception.h"
#include "Platform/Calvex/Metadata.h"
#include "Platform/Calvex/Runtime.h"

namespace calvex
{
namespace
{
constexpr uint16_t kMemberAccessMask = 0x7;

// One access flag and one kind flag must both match: 4 | 16 admits a public instance method, 16
// alone admits none. Every access other than public counts as non-public.
bool Admitted(const MethodInfo& method, int32_t flags)
{
    const bool isPublic = (method.flags & kMemberAccessMask) == MA::Public;
    const bool accessOk =
        isPublic ? (flags & BindingFlags::Public) != 0 : (flags & BindingFlags::NonPublic) != 0;
    const bool kindOk =
        method.IsStatic() ? (flags & BindingFlags::Static) != 0 : (flags & BindingFlags::Instance) != 0;
    return accessOk && kindOk;
}

const MethodInfo* FindInvokable(const ClassInfo* klass, std::string_view name, int32_t flags, size_t count)
{
    // The nearest class is searched first, so a method there hides a parent's with the same name
    // and count.
    for (; klass != nullptr; klass = klass->parent)
        for (const auto& method : klass->methods)
            if (method->name == name && method->parameters.size() == count && Admitted(*method, flags))
                return method.get();
    return nullptr;
}
} // namespace

Ref<MObject> InvokeMember(MObject* target, std::string_view name, int32_t bindingFlags,
                          const std::vector<MObject*>& arguments)
{
    if (target == nullptr)
        RaiseNullReference();
    const MethodInfo* method = (bindingFlags & BindingFlags::InvokeMethod) != 0
                                   ? FindInvokable(target->GetClass(), name, bindingFlags, arguments.size())
                                   : nullptr;
    if (method == nullptr)
        RaiseMissingMethod(std::string(name).c_str());
    std::vector<void*> addresses(arguments.size());
    for (size_t i = 0; i < arguments.size(); ++i)
    {
        const ClassInfo* parameter = method->parameters[i]->klass;
        const bool byValue = parameter != nullptr && parameter->valueType;
        // A reference argument is passed as the object pointer itself, not as the address of a
        // variable holding it.
        addresses[i] = byValue ? Unbox(arguments[i]) : arguments[i];
    }
    Ref<MObject> exception;
    MObject* result = Invoke(GetVirtualMethod(target, method), target, addresses.data(), &exception);
    if (!exception.IsNull())
        Raise(Ref<Exception>(static_cast<Exception*>(exception.Get())));
    return Ref<MObject>(result);
}
} // namespace calvex
