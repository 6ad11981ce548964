/*
 * Reads class and type facts straight from the runtime's class records and leaves searches and
 * type objects to other calls. Many accessors dereference their argument untested, so callers rule
 * out a missing class first; the conversions to and from system type objects do accept null.
 * Returned names and types point into the class record, except the full type name, which is an
 * allocated copy the caller frees.
 */
#include "Runtime/Mono/ScriptingClasses.h"

#include "Platform/Calvex/Runtime.h"
#include "Runtime/Mono/LoadedAssemblyClassLookup.h"

#include <cstdlib>
#include <cstring>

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
    // A class without an image gives an empty string, so callers need no null test on the result.
    return klass->image != nullptr ? klass->image->name.c_str() : "";
}

ScriptingImagePtr GetScriptingClassImage(ScriptingClassPtr klass)
{
    return klass->image;
}

ScriptingImagePtr GetScriptingCorlibImage()
{
    return calvex::CorlibImage();
}

ScriptingClassPtr GetScriptingClassFromName(ScriptingImagePtr image, const char* nameSpace, const char* name)
{
    return calvex::FindClassInImage(image, nameSpace, name);
}

// The assembly name is ignored: namespace and name alone decide, so equally named classes in two
// assemblies cannot be told apart here.
ScriptingClassPtr FindScriptingClass(const char* /*assemblyName*/, const char* nameSpace, const char* name)
{
    return FindClassInLoadedAssemblies(nameSpace, name);
}

ScriptingClassPtr GetScriptingParentClass(ScriptingClassPtr klass)
{
    return klass->parent;
}

ScriptingClassPtr GetScriptingDeclaringClass(ScriptingClassPtr klass)
{
    return klass->declaring;
}

uint32_t GetScriptingClassFlags(ScriptingClassPtr klass)
{
    return klass->flags;
}

int32_t GetScriptingClassInstanceSize(ScriptingClassPtr klass)
{
    return klass->instanceSize;
}

bool IsScriptingClassValueType(ScriptingClassPtr klass)
{
    return klass->valueType;
}

bool IsScriptingClassEnum(ScriptingClassPtr klass)
{
    return klass->isEnum;
}

bool IsScriptingClassAbstract(ScriptingClassPtr klass)
{
    return (klass->flags & calvex::TA::Abstract) != 0;
}

bool IsScriptingClassInterfaceOrGenericParameter(ScriptingClassPtr klass)
{
    return klass->IsInterface() || klass->genericParameter;
}

bool IsScriptingClassGeneric(ScriptingClassPtr klass)
{
    return klass->genericDefinition;
}

bool IsScriptingClassGenericInstance(ScriptingClassPtr klass)
{
    return klass->genericDefinitionClass != nullptr;
}

bool ScriptingClassIsSubclassOf(ScriptingClassPtr klass, ScriptingClassPtr candidate)
{
    return calvex::IsSubclassOf(klass, candidate);
}

bool ScriptingClassHasParent(ScriptingClassPtr klass, ScriptingClassPtr candidate)
{
    // The walk begins at klass, so a class is reported as its own parent; a null klass gives
    // false.
    for (ScriptingClassPtr c = klass; c != nullptr; c = c->parent)
        if (c == candidate)
            return true;
    return false;
}

bool ScriptingClassHasAttribute(ScriptingClassPtr klass, ScriptingClassPtr attributeClass)
{
    return calvex::HasAttribute(klass->attributes, attributeClass);
}

ScriptingTypePtr GetScriptingTypeOfClass(ScriptingClassPtr klass)
{
    return &klass->byValue;
}

ScriptingObjectPtr GetScriptingSystemTypeObject(ScriptingClassPtr klass)
{
    return klass == nullptr ? nullptr : calvex::TypeObjectOf(klass);
}

ScriptingClassPtr GetScriptingClassFromType(ScriptingTypePtr type)
{
    return type == nullptr ? nullptr : type->klass;
}

ScriptingClassPtr GetScriptingClassFromSystemType(ScriptingObjectPtr systemType)
{
    return systemType == nullptr ? nullptr : calvex::ClassOfTypeObject(systemType);
}

ScriptingClassPtr GetScriptingClassOrElementClassFromType(ScriptingTypePtr type)
{
    // Strips one array level: int[][] gives int[], and a type that is not an array gives its own
    // class.
    if (type->kind == calvex::kTypeSZArray || type->kind == calvex::kTypeArray)
        return type->klass->elementClass;
    return type->klass;
}

int32_t GetScriptingTypeKind(ScriptingTypePtr type)
{
    return type->kind;
}

ScriptingTypePtr GetScriptingEnumBaseType(ScriptingClassPtr klass)
{
    // Arrays pass this test as well as enums, so int[] gives int's type just as an int-based enum
    // does. Other classes give null.
    if ((klass->isEnum || klass->rank > 0) && klass->elementClass != nullptr)
        return &klass->elementClass->byValue;
    return nullptr;
}

char* GetScriptingTypeFullName(ScriptingTypePtr type)
{
    const std::string name = calvex::FullNameOf(type->klass);
    // The extra byte holds the terminator: an 11-character name takes 12 bytes. A failed
    // allocation makes the function return null.
    char* copy = static_cast<char*>(std::malloc(name.size() + 1));
    if (copy != nullptr)
        std::memcpy(copy, name.c_str(), name.size() + 1);
    return copy;
}

// Pairs with the malloc in GetScriptingTypeFullName; null is accepted, since free ignores it.
void FreeScriptingMemory(void* memory)
{
    std::free(memory);
}
