/*
 * Calls a method on a script object by name through reflection, with one argument or none, and
 * returns the method's result.
 */
#include "Scripts/EngineAPI/Core/SetupCoroutine.h"

#include "Scripts/EngineAPI/Core/ManagedResults.h"

using calvex::MObject;
using calvex::Ref;
using calvex::String;
using calvex::MA::Public;
using calvex::MA::Static;

namespace OrvelEngine
{
void SetupCoroutine::Reflect(calvex::ClassBuilder<SetupCoroutine>& r)
{
    r.Method("InvokeMember", &SetupCoroutine::InvokeMember, Public | Static);
}

// Reflection's rule for a by-name call: a null value means no argument.
Ref<MObject> SetupCoroutine::InvokeMember(Ref<MObject> behaviour, Ref<calvex::String> name,
                                          Ref<MObject> argument)
{
    // Tested before GetClass below dereferences the object.
    if (behaviour.IsNull())
        calvex::RaiseNullReference();
    // Stays a null array when there is no argument, so a null cannot be passed on as a parameter
    // value.
    Ref<calvex::Array<Ref<MObject>>> arguments;
    if (!argument.IsNull())
    {
        arguments = calvex::Array<Ref<MObject>>::New(1);
        (*arguments)[0] = argument;
    }
    // The search starts at the object's runtime class, not at a declared base.
    return calvex::InvokeMember(behaviour->GetClass(), Utf8(name), calvex::BindingFlags::InvokeAnyInstance,
                                behaviour.Get(), arguments.Get());
}
} // namespace OrvelEngine
