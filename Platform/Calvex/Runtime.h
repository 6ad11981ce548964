#pragma once

#include "Platform/Calvex/Exception.h"
#include "Platform/Calvex/Metadata.h"
#include "Platform/Calvex/Ref.h"
#include "Platform/Calvex/Types.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace calvex
{
class AssemblyBuilder;

// Hooks through which the runtime logs, allocates and reads the time; the engine installs its own.
using LogHook = void (*)(const char* message, bool error);
using AllocateHook = void* (*)(size_t bytes, size_t alignment);
using FreeHook = void (*)(void* memory);
// SetLogHook gives the hook it replaced.
LogHook SetLogHook(LogHook hook);
void SetAllocatorHooks(AllocateHook allocate, FreeHook free);
void LogMessage(const char* message, bool error);
// Seconds on a clock that never goes backwards, which Environment.TickCount
// and System.Diagnostics.Stopwatch read: the engine installs its own (a
// virtual one in deterministic runs, so times and seeds taken from it repeat).
// Null restores the default, the machine's steady clock.
using ClockHook = double (*)();
ClockHook SetClockHook(ClockHook hook);
double ClockSeconds();
void* AllocateMemory(size_t bytes, size_t alignment);
void FreeMemory(void* memory);

// An assembly the executable links: its file name and its registration.
struct AssemblyEntry
{
    const char* fileName;
    void (*registerClasses)(AssemblyBuilder& builder);
};
// The ordered table of assemblies, given before start-up. "mscorlib.dll" is
// always the runtime's own and is registered first.
void SetAssemblyTable(const AssemblyEntry* entries, size_t count);
// Loads one more assembly after start-up (once per file name).
const Image* LoadAssembly(const AssemblyEntry& entry);

struct RuntimeOptions
{
    const char* domainName;
    const char* runtimeVersion;
    const char* configFolder;
    const char* dataFolder;
};
// Loads the core library and the assembly table in order and creates the
// domain; the calling thread becomes the main thread and is attached. When
// the runtime is running already, it loads what of the table is not loaded.
bool StartRuntime(const RuntimeOptions& options);
void ShutdownRuntime();
bool RuntimeIsRunning() noexcept;

struct Domain
{
    const char* name;
    const char* runtimeVersion;
};
// The single domain, created on first use.
Domain* GetDomain();

// Loaded images: the core library first, then the table in order.
const Image* CorlibImage() noexcept;
const std::vector<const Image*>& LoadedImages() noexcept;
const Image* FindImage(std::string_view fileName) noexcept;
// A class of an image by namespace and name; nested names are "Outer/Inner".
const ClassInfo* FindClassInImage(const Image* image, std::string_view nameSpace,
                                  std::string_view name) noexcept;
// "Namespace.Name, Assembly" (the assembly part optional; nested "Outer+Inner").
const ClassInfo* FindClassByQualifiedName(std::string_view qualifiedName) noexcept;
// A generic definition instantiated over arguments: "List`1" over any
// element, other definitions over the instances their assembly registered
// (reference arguments get the registered instance over System.Object).
// Null when there is none.
const ClassInfo* MakeGenericClass(const ClassInfo* definition,
                                  const std::vector<const ClassInfo*>& arguments);
// The instance whose code a generic instance runs: instances over reference
// types share one body per definition (the one over System.Object), those
// over value types have their own. Null for a class that is no generic instance.
const ClassInfo* GenericBodyOf(const ClassInfo* instance);

// Class relations.
bool IsSubclassOf(const ClassInfo* klass, const ClassInfo* candidate) noexcept;
bool IsInstanceOf(const MObject* object, const ClassInfo* klass) noexcept;
bool IsAssignableFrom(const ClassInfo* target, const ClassInfo* source) noexcept;
const InterfaceEntry* FindInterface(const ClassInfo* klass, const ClassInfo* interfaceClass) noexcept;
// Bytes a value of the class takes in a field or array element (-1 for unstorable kinds).
int32_t ValueSizeOf(const ClassInfo* klass) noexcept;
// "Namespace.Outer+Name", with generic arguments in brackets; arrays end "[]".
std::string FullNameOf(const ClassInfo* klass);
// The name suffix of an array class of a rank: "[]", "[,]", ...
std::string ArraySuffix(int32_t rank);

// Members.
const FieldInfo* FindField(const ClassInfo* klass, std::string_view name) noexcept;
// The first method of a name in the class itself (count -1 accepts any count).
const MethodInfo* FindOwnMethod(const ClassInfo* klass, std::string_view name,
                                int32_t parameterCount) noexcept;
// A method by name and parameter classes, searched in the class and its parents.
const MethodInfo* FindMethodByParameters(const ClassInfo* klass, std::string_view name,
                                         const std::vector<const ClassInfo*>& parameters) noexcept;
// The implementation of a virtual, non-final method in the object's class; others unchanged.
const MethodInfo* ResolveVirtual(const MObject* object, const MethodInfo* method) noexcept;
// ResolveVirtual for a call: a method without code raises ExecutionEngineException
// "Attempting to call method '%s' for which no ahead of time (AOT) code was generated.".
const MethodInfo* GetVirtualMethod(const MObject* object, const MethodInfo* method);
void EnsureMethodHasCode(const MethodInfo* method);
// A full fence, for code that publishes objects to other threads by hand.
void MemoryBarrier() noexcept;
const PropertyInfo* FindProperty(const ClassInfo* klass, std::string_view name) noexcept;
bool HasAttribute(const std::vector<const ClassInfo*>& attributes, const ClassInfo* attribute) noexcept;

// Calls a method: arguments are object addresses for reference parameters and
// value addresses otherwise. A managed exception is caught and returned in
// exception (the result is then null); C++ exceptions become managed ones.
MObject* Invoke(const MethodInfo* method, MObject* target, void** arguments, Ref<MObject>* exception);
// The same for per-frame callers that cannot afford reference counting: the
// exception comes back uncounted (null when nothing was raised) and stays
// readable until the thread's next safe point, when an uncounted object may be
// freed. Neither the method nor the target is counted during the call: the
// caller holds the target. Inline, so that a caller's loop reaches the thunk
// without another call.
namespace detail
{
// Inside a catch handler: the managed exception of what was caught, uncounted;
// C++ exceptions become managed ones, anything else is thrown on.
MObject* TakeCaughtException();
} // namespace detail

// Inside a catch handler, for callers that let the raises of the thunks they
// run reach their own catch (an update pass catches once for all its calls):
// what was raised, as above.
inline MObject* TakeCaughtException()
{
    return detail::TakeCaughtException();
}

namespace detail
{
// The call of one of a method's thunks, with the checks every invocation makes.
inline MObject* InvokeThunkUncounted(MethodThunk thunk, const MethodInfo* method, MObject* target,
                                     void** arguments, MObject** exception)
{
    InvocationScope scope;
    try
    {
        if (method->IsStatic())
            target = nullptr;
        else if (target == nullptr)
            RaiseNullReference();
        return thunk(method, target, arguments);
    }
    catch (...)
    {
        *exception = TakeCaughtException();
    }
    return nullptr;
}
} // namespace detail

// With dropResult, a value result is not boxed and null comes back.
inline MObject* InvokeUncounted(const MethodInfo* method, MObject* target, void** arguments,
                                MObject** exception, bool dropResult = false)
{
    *exception = nullptr;
    if (method == nullptr || method->thunk == nullptr)
        return nullptr;
    const MethodThunk thunk =
        dropResult && method->resultDroppingThunk != nullptr ? method->resultDroppingThunk : method->thunk;
    return detail::InvokeThunkUncounted(thunk, method, target, arguments, exception);
}

// The same for a method with a value result, which is not boxed but stored at
// arguments[parameter count] (memory of the result type's size and alignment).
// False, with nothing called, for a method without a value result.
inline bool InvokeStoringResultUncounted(const MethodInfo* method, MObject* target, void** arguments,
                                         MObject** exception)
{
    *exception = nullptr;
    if (method == nullptr || method->resultStoringThunk == nullptr)
        return false;
    detail::InvokeThunkUncounted(method->resultStoringThunk, method, target, arguments, exception);
    return true;
}

// The System.Type object of a class (made once) and the class of one.
MObject* TypeObjectOf(const ClassInfo* klass);
const ClassInfo* ClassOfTypeObject(MObject* typeObject) noexcept;

// Runs a class's static constructor once; a failure is latched and raises
// TypeInitializationException "The type initializer for '%s' threw an exception.".
void EnsureClassInitialized(const ClassInfo* klass);
template <class T> void EnsureInitialized()
{
    const ClassInfo* klass = ClassOf<T>();
    if (klass->staticState.load(std::memory_order_acquire) != 2)
        EnsureClassInitialized(klass);
}
} // namespace calvex
