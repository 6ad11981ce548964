/*
 * Gives engine code one flat set of functions over the managed runtime: objects, strings, arrays,
 * class and method lookup, and calls. A typical path finds a class, finds a method on it or its
 * parents, resolves the override for a target and invokes it; both invoke functions end in the one
 * that converts no arguments. An exception thrown by the called method comes back through
 * exceptionOut, while the raise functions start one themselves. Many functions pass null through,
 * but accessors that read a class field without a test need a real class.
 */
#include "Runtime/Mono/ScriptingBridge.h"

#include "Runtime/Mono/MonoManager.h"

#include <cstdarg>
#include <cstring>
#include <string_view>

namespace
{
// The cast is unchecked: the object's class must derive from the runtime's engine object, or the
// native pointer and instance ID are read from unrelated memory.
calvex::EngineObject* AsEngineObject(ScriptingObjectPtr object)
{
    return static_cast<calvex::EngineObject*>(object);
}

// Value 1 rejects static methods, 2 rejects instance methods and 4 rejects methods with
// parameters. Flags 5 thus accept only parameterless instance methods, and 3 accepts nothing.
// Value 8 is not tested here; the search by name handles it.
bool PassesFlags(const calvex::MethodInfo& method, int32_t flags)
{
    if ((flags & 1) != 0 && method.IsStatic())
        return false;
    if ((flags & 2) != 0 && !method.IsStatic())
        return false;
    return (flags & 4) == 0 || method.parameters.empty();
}

// A boxed argument for a value parameter passes the value inside it.
void UnboxValueArguments(const calvex::MethodInfo& method, void** arguments, int32_t count, void** converted)
{
    for (int32_t i = 0; i < count; ++i)
    {
        // Arguments beyond the declared parameters have no type and are copied through unchanged.
        const calvex::TypeInfo* type = i < int32_t(method.parameters.size()) ? method.parameters[i] : nullptr;
        // A by-reference parameter keeps the pointer it was given, and a null argument stays null.
        // For parameters (int, string), the boxed int becomes a pointer to its value and the
        // string object passes as it is.
        const bool value = type != nullptr && type->klass != nullptr && type->klass->valueType &&
                           type->kind != calvex::kTypeByRef;
        converted[i] = value && arguments[i] != nullptr
                           ? calvex::Unbox(static_cast<calvex::MObject*>(arguments[i]))
                           : arguments[i];
    }
}
} // namespace

Object* GetCachedPtrFromScriptingObject(ScriptingObjectPtr object)
{
    return object != nullptr ? static_cast<Object*>(AsEngineObject(object)->m_NativePointer) : nullptr;
}

// Unlike the getter, this needs a non-null object; the same holds for the instance ID setter
// below.
void SetCachedPtrOnScriptingObject(ScriptingObjectPtr object, Object* pointer)
{
    AsEngineObject(object)->m_NativePointer = pointer;
}

// A null object gives 0, the ID that ScriptingObjectForInstanceID turns back into null.
int32_t GetInstanceIDFromScriptingObject(ScriptingObjectPtr object)
{
    return object != nullptr ? AsEngineObject(object)->m_NativeInstanceID : 0;
}

void SetInstanceIDOnScriptingObject(ScriptingObjectPtr object, int32_t instanceID)
{
    AsEngineObject(object)->m_NativeInstanceID = instanceID;
}

ScriptingObjectPtr NewScriptingObject(ScriptingClassPtr klass)
{
    return klass != nullptr ? calvex::Heap::NewObject(klass) : nullptr;
}

// Runs a single constructor: the nearest default one, searching from the object's class upward. A
// null object, or a chain without such a constructor, also leaves the exception null, so a null
// exception does not prove that a constructor ran.
void RunScriptingDefaultConstructorWithException(ScriptingObjectPtr object,
                                                 ScriptingExceptionPtr* exceptionOut)
{
    *exceptionOut = nullptr;
    const calvex::ClassInfo* klass = object != nullptr ? object->GetClass() : nullptr;
    for (; klass != nullptr; klass = klass->parent)
    {
        if (klass->defaultConstructor == nullptr)
            continue;
        calvex::Ref<calvex::MObject> exception;
        calvex::Invoke(klass->defaultConstructor, object, nullptr, &exception);
        *exceptionOut = exception.Object();
        return;
    }
}

void* UnboxScriptingObject(ScriptingObjectPtr box)
{
    return calvex::Unbox(box);
}

ScriptingObjectPtr BoxScriptingValue(ScriptingClassPtr klass, const void* value)
{
    return calvex::Box(klass, value);
}

ScriptingClassPtr GetScriptingClassOfObject(ScriptingObjectPtr object)
{
    return object != nullptr ? object->GetClass() : nullptr;
}

// An empty handle or a null target gives the method back unchanged. Otherwise the override for the
// target replaces the method, and the handle's flags carry over.
ScriptingMethodHandle ResolveScriptingVirtualMethod(ScriptingObjectPtr object, ScriptingMethodHandle method)
{
    if (object == nullptr || method.method == nullptr)
        return method;
    return ScriptingMethodHandle{calvex::ResolveVirtual(object, method.method), method.flags};
}

// A result of 0 means there was no object to hold; other handles are released through
// FreeScriptingHandle.
uint32_t NewScriptingHandle(ScriptingObjectPtr object)
{
    return object != nullptr ? calvex::NewGCHandle(object) : 0;
}

ScriptingObjectPtr GetScriptingHandleTarget(uint32_t handle)
{
    return calvex::GCHandleTarget(handle);
}

void FreeScriptingHandle(uint32_t handle)
{
    calvex::FreeGCHandle(handle);
}

// Null text becomes an empty managed string, not a null reference.
ScriptingStringPtr NewScriptingString(const char* utf8)
{
    return calvex::String::FromUtf8(utf8 != nullptr ? utf8 : "").Object();
}

// The length counts bytes and must not be negative, since the cast to size_t would turn -1 into a
// huge size. The text needs no terminator.
ScriptingStringPtr NewScriptingStringWithLength(const char* utf8, int32_t length)
{
    return calvex::String::FromUtf8(std::string_view(utf8, static_cast<size_t>(length))).Object();
}

// Null and empty managed strings both give an empty result; a caller that must tell them apart
// tests for null first, as TagNameToIDChecked does.
String ScriptingStringToUtf8(ScriptingStringPtr string)
{
    if (string == nullptr)
        return String();
    return String(std::string_view(static_cast<calvex::String*>(string)->ToUtf8()));
}

uint32_t GetScriptingArrayLength(ScriptingArrayPtr array)
{
    return array != nullptr ? static_cast<calvex::ArrayBase*>(array)->Length() : 0;
}

ScriptingArrayPtr NewScriptingArray(ScriptingClassPtr elementClass, int32_t length)
{
    return calvex::NewArrayOfClass(calvex::ArrayClassOf(elementClass), length);
}

ScriptingObjectPtr GetScriptingArrayRefElement(ScriptingArrayPtr array, uint32_t index)
{
    calvex::MObject* element;
    // The reference lies at index times the pointer size, so the array must hold references, not
    // values: with 8-byte pointers, element 3 starts at byte 24. Neither the array nor the index
    // is checked.
    std::memcpy(&element, static_cast<calvex::ArrayBase*>(array)->Data() + index * sizeof(element),
                sizeof(element));
    return element;
}

void SetScriptingArrayElementRef(ScriptingArrayPtr array, uint32_t index, ScriptingObjectPtr object)
{
    auto** slot = reinterpret_cast<calvex::MObject**>(static_cast<calvex::ArrayBase*>(array)->Data()) + index;
    calvex::SetScriptingRefAt(slot, object);
}

ScriptingClassPtr GetScriptingArrayClass(ScriptingClassPtr elementClass, int32_t rank)
{
    return calvex::ArrayClassOf(elementClass, rank);
}

ScriptingClassPtr FindScriptingClass(const char* assembly, const char* nameSpace, const char* name)
{
    if (MonoManager* manager = GetMonoManagerIfExists())
        return manager->FindClass(assembly, nameSpace, name);
    // With no manager the assembly name is ignored and only the core library is searched.
    return calvex::FindClassInImage(calvex::CorlibImage(), nameSpace, name);
}

ScriptingClassPtr GetScriptingClassFromName(ScriptingImagePtr image, const char* nameSpace, const char* name)
{
    return calvex::FindClassInImage(image, nameSpace, name);
}

ScriptingImagePtr GetScriptingCorlibImage()
{
    return calvex::CorlibImage();
}

ScriptingImagePtr GetScriptingClassImage(ScriptingClassPtr klass)
{
    return klass != nullptr ? klass->image : nullptr;
}

const char* GetScriptingClassName(ScriptingClassPtr klass)
{
    return klass->name.c_str();
}

const char* GetScriptingClassNamespace(ScriptingClassPtr klass)
{
    return klass->nameSpace.c_str();
}

const char* GetScriptingClassAssemblyName(ScriptingClassPtr klass)
{
    return klass->image != nullptr ? klass->image->name.c_str() : "";
}

ScriptingClassPtr GetScriptingParentClass(ScriptingClassPtr klass)
{
    return klass != nullptr ? klass->parent : nullptr;
}

ScriptingClassPtr GetScriptingDeclaringClass(ScriptingClassPtr klass)
{
    return klass != nullptr ? klass->declaring : nullptr;
}

bool IsScriptingClassAbstract(ScriptingClassPtr klass)
{
    return (klass->flags & calvex::TA::Abstract) != 0;
}

bool IsScriptingClassGeneric(ScriptingClassPtr klass)
{
    return klass->genericDefinition;
}

bool IsScriptingClassGenericInstance(ScriptingClassPtr klass)
{
    return klass->genericDefinitionClass != nullptr;
}

bool IsScriptingClassInterfaceOrGenericParameter(ScriptingClassPtr klass)
{
    return klass->IsInterface() || klass->genericParameter;
}

// False when either class is missing, so the result of a failed class lookup can be passed in
// directly.
bool ScriptingClassIsSubclassOf(ScriptingClassPtr klass, ScriptingClassPtr candidate)
{
    return klass != nullptr && candidate != nullptr && calvex::IsSubclassOf(klass, candidate);
}

// Follows parent links only and starts at klass itself, so a class counts as its own parent and
// implemented interfaces are not looked at.
bool ScriptingClassHasParent(ScriptingClassPtr klass, ScriptingClassPtr candidate)
{
    for (ScriptingClassPtr current = klass; current != nullptr; current = current->parent)
        if (current == candidate)
            return true;
    return false;
}

bool ScriptingClassHasAttribute(ScriptingClassPtr klass, ScriptingClassPtr attribute)
{
    return klass != nullptr && calvex::HasAttribute(klass->attributes, attribute);
}

ScriptingObjectPtr GetScriptingSystemTypeObject(ScriptingClassPtr klass)
{
    return klass != nullptr ? calvex::TypeObjectOf(klass) : nullptr;
}

ScriptingClassPtr GetScriptingClassFromSystemType(ScriptingObjectPtr type)
{
    return type != nullptr ? calvex::ClassOfTypeObject(type) : nullptr;
}

ScriptingClassPtr GetScriptingClassFromType(ScriptingTypePtr type)
{
    return type != nullptr ? type->klass : nullptr;
}

int32_t GetScriptingTypeKind(ScriptingTypePtr type)
{
    return type != nullptr ? type->kind : 0;
}

// Appends the methods declared on klass itself, without clearing output or visiting parents. The
// handles point at methods the class owns.
void GetScriptingClassMethods(ScriptingClassPtr klass, dynamic_array<ScriptingMethodHandle>& output)
{
    for (const auto& method : klass->methods)
        output.push_back(ScriptingMethodHandle{method.get(), 0});
}

ScriptingMethodHandle GetScriptingMethodByName(ScriptingClassPtr klass, const char* name,
                                               int32_t argumentCount)
{
    return GetScriptingMethodByNameWithFlags(klass, name, argumentCount, 0);
}

// Searches klass first and then its parents, so a method redeclared in a derived class is found
// before the base one. Within a class the first fit wins, and an argumentCount of -1 skips the
// count test. No match gives an empty handle.
ScriptingMethodHandle GetScriptingMethodByNameWithFlags(ScriptingClassPtr klass, const char* name,
                                                        int32_t argumentCount, int32_t flags)
{
    const std::string_view wanted(name);
    for (ScriptingClassPtr current = klass; current != nullptr; current = current->parent)
    {
        for (const auto& method : current->methods)
        {
            // Open generic methods are skipped because they have no concrete type arguments to be
            // called with.
            if (method->name != wanted || method->openGeneric || !PassesFlags(*method, flags))
                continue;
            if (argumentCount == -1 || argumentCount == int32_t(method->parameters.size()))
                return ScriptingMethodHandle{method.get(), 0};
        }
        // Flag 8 confines the search to klass, leaving inherited methods out.
        if ((flags & 8) != 0)
            break;
    }
    return ScriptingMethodHandle{};
}

ScriptingMethodHandle FindScriptingMethod(const char* assembly, const char* nameSpace, const char* className,
                                          const char* methodName)
{
    ScriptingClassPtr klass = FindScriptingClass(assembly, nameSpace, className);
    // The count of -1 means that an overloaded name gives whichever overload is listed first.
    return klass != nullptr ? GetScriptingMethodByName(klass, methodName, -1) : ScriptingMethodHandle{};
}

const char* GetScriptingMethodName(ScriptingMethodHandle method)
{
    return method.method != nullptr ? method.method->name.c_str() : "";
}

int32_t GetScriptingMethodParamCount(ScriptingMethodHandle method)
{
    return method.method != nullptr ? int32_t(method.method->parameters.size()) : 0;
}

// An empty handle or an index outside the parameter list gives null, which
// GetScriptingClassFromType and GetScriptingTypeKind accept.
ScriptingTypePtr GetScriptingMethodParamType(ScriptingMethodHandle method, int32_t index)
{
    if (method.method == nullptr || index < 0 || index >= int32_t(method.method->parameters.size()))
        return nullptr;
    return method.method->parameters[index];
}

ScriptingTypePtr GetScriptingMethodReturnType(ScriptingMethodHandle method)
{
    return method.method != nullptr ? method.method->returnType : nullptr;
}

// An empty handle gives false too, so false alone does not mean the method is static.
bool IsScriptingMethodInstance(ScriptingMethodHandle method)
{
    return method.method != nullptr && !method.method->IsStatic();
}

bool ScriptingMethodHasAttribute(ScriptingMethodHandle method, ScriptingClassPtr attribute)
{
    return method.method != nullptr && calvex::HasAttribute(method.method->attributes, attribute);
}

ScriptingObjectPtr InvokeScriptingMethod(ScriptingMethodHandle method, ScriptingObjectPtr target,
                                         void** arguments, int32_t count, ScriptingExceptionPtr* exceptionOut,
                                         int32_t options)
{
    // Conversion writes to this local array and leaves the caller's list untouched; it must stay
    // in scope until the call below returns.
    void* converted[16];
    // The count test keeps the writes inside the 16 slots; a longer list is passed on unconverted.
    if ((options & 1) != 0 && method.method != nullptr && count <= 16)
    {
        UnboxValueArguments(*method.method, arguments, count, converted);
        arguments = converted;
    }
    return InvokeScriptingMethodNoConversion(method, target, arguments, count, exceptionOut);
}

// Value arguments must already be pointers to the bare values, not boxes. The exceptionOut pointer
// is written on every return, so it must not be null; test what it holds before using the result.
ScriptingObjectPtr InvokeScriptingMethodNoConversion(ScriptingMethodHandle method, ScriptingObjectPtr target,
                                                     void** arguments, int32_t,
                                                     ScriptingExceptionPtr* exceptionOut)
{
    calvex::Ref<calvex::MObject> exception;
    ScriptingObjectPtr result = calvex::Invoke(method.method, target, arguments, &exception);
    *exceptionOut = exception.Object();
    return result;
}

void RaiseArgumentException(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    calvex::RaiseFormattedV(calvex::SystemExceptionClass("ArgumentException"), format, arguments);
}

void RaiseOrvelException(const char* format, ...)
{
    ScriptingClassPtr klass = FindScriptingClass("OrvelEngine.dll", "OrvelEngine", "OrvelException");
    // The engine's exception class may not be found, for example while no manager exists; the
    // system Exception then carries the same message.
    if (klass == nullptr)
        klass = calvex::SystemExceptionClass("Exception");
    va_list arguments;
    va_start(arguments, format);
    calvex::RaiseFormattedV(klass, format, arguments);
}
