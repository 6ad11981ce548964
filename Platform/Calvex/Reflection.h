#pragma once

#include "Platform/Calvex/Array.h"
#include "Platform/Calvex/Metadata.h"
#include "Platform/Calvex/Ref.h"
#include "Platform/Calvex/String.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace calvex
{
// System.Reflection.BindingFlags, as far as the engine API passes them.
namespace BindingFlags
{
constexpr uint32_t Instance = 0x4;
constexpr uint32_t Static = 0x8;
constexpr uint32_t Public = 0x10;
constexpr uint32_t NonPublic = 0x20;
constexpr uint32_t InvokeMethod = 0x100;
// Instance methods of any access: what the engine looks script methods up with (52).
constexpr uint32_t AnyInstance = Instance | Public | NonPublic;
// The same, called by Type.InvokeMember (308).
constexpr uint32_t InvokeAnyInstance = AnyInstance | InvokeMethod;
} // namespace BindingFlags

// The "Assembly, Version, Culture, PublicKeyToken" part of the engine API's
// assembly-qualified type names (FindClassByQualifiedName reads them).
constexpr std::string_view kEngineAssemblyQualifier =
    "OrvelEngine, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

// Type.GetMethod(name, flags, binder, types, modifiers): the method of a name
// whose parameter classes are exactly these, searched in the class and then
// its bases (a private base method too, as the engine finds script
// handlers), taking only the statics or instance methods and the accesses the
// flags allow. Null when none fits.
const MethodInfo* FindMethodWithFlags(const ClassInfo* klass, std::string_view name,
                                      const std::vector<const ClassInfo*>& parameters,
                                      uint32_t flags) noexcept;

// Type.InvokeMember(name, flags, binder, target, arguments) for
// BindingFlags::InvokeMethod: the method of the name and argument count whose
// parameters take the arguments' classes (null fits any reference parameter),
// called on target with value arguments unboxed; the result boxed, null for
// none. No method raises System.MissingMethodException "Method 'Class.name'
// not found."; flags without InvokeMethod raise System.ArgumentException.
Ref<MObject> InvokeMember(const ClassInfo* klass, std::string_view name, uint32_t flags, MObject* target,
                          const Array<Ref<MObject>>* arguments);

// MethodBase.Invoke(target, arguments): calls the method (the target's
// override of a virtual one) with one array entry per parameter, value
// arguments unboxed and null taken as a value parameter's default. A
// by-reference parameter gets a copy of its entry, and the value the method
// leaves there is stored back into the array. Arguments that do not take the
// parameters raise System.ArgumentException (the count: "Parameter count
// mismatch."; a type: "Object of type 'A' cannot be converted to type 'B'.");
// a null target of an instance method raises NullReferenceException; what
// the method raises arrives as the inner exception of a
// System.Reflection.TargetInvocationException. The result boxed, null for none.
Ref<MObject> InvokeWithArguments(const MethodInfo* method, MObject* target, Array<Ref<MObject>>* arguments);

// FieldInfo.GetValue and SetValue: a field of target (ignored for a static
// field), value types boxed. A value that the field's type does not take
// raises System.ArgumentException as InvokeWithArguments does; null sets a
// value field to its default.
Ref<MObject> GetFieldValue(const FieldInfo* field, MObject* target);
void SetFieldValue(const FieldInfo* field, MObject* target, MObject* value);
// PropertyInfo.GetValue and SetValue through its accessors, as
// InvokeWithArguments calls them; a missing accessor raises System.ArgumentException.
Ref<MObject> GetPropertyValue(const PropertyInfo* property, MObject* target);
void SetPropertyValue(const PropertyInfo* property, MObject* target, MObject* value);

// Type.IsPrimitive: Boolean, Char, the integer types, Single, Double, IntPtr and UIntPtr.
bool IsPrimitiveClass(const ClassInfo* klass) noexcept;
} // namespace calvex
