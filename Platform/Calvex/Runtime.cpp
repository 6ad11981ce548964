/*
 * Starts and stops the runtime, keeps the loaded images and host hooks, and answers class lookups
 * by name. StartRuntime registers the core library first and then each entry of the assembly
 * table, so SetAssemblyTable has to come before it; images outlive ShutdownRuntime and are reused
 * by a later start. Lookups walk the image lists, which no lock guards, so loading must not
 * overlap with them on another thread. The rest supports calls into managed code: turning C++
 * exceptions into managed ones, running static constructors once, resolving virtual methods and
 * comparing object references.
 */
#include "Platform/Calvex/Runtime.h"

#include "Platform/Calvex/AsyncCall.h"
#include "Platform/Calvex/ClassBuilder.h"
#include "Platform/Calvex/Heap.h"
#include "Platform/Calvex/ShutdownHandlers.h"
#include "Platform/Calvex/Threads.h"
#include "Platform/Calvex/UnhandledException.h"

#include <atomic>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace calvex
{
void RegisterCorlib(Image& image);
void DeleteAllClasses();

namespace
{
void DefaultLog(const char* message, bool error)
{
    std::fprintf(error ? stderr : stdout, "%s\n", message);
}
void* DefaultAllocate(size_t bytes, size_t alignment)
{
    // aligned_alloc wants a size that is a multiple of the alignment, so it is rounded up: 20
    // bytes at alignment 16 become 32.
    return std::aligned_alloc(alignment, (bytes + alignment - 1) / alignment * alignment);
}

double DefaultClock()
{
    using Clock = std::chrono::steady_clock;
    // A steady clock does not jump when the system time is set, but its starting point is
    // arbitrary, so only differences between two readings mean anything.
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

LogHook s_Log = &DefaultLog;
// Atomic, unlike the other hooks, so it can be replaced while other threads read the clock.
std::atomic<ClockHook> s_Clock{&DefaultClock};
// This and s_Free form a pair: s_Free has to be able to release what s_Allocate returned.
AllocateHook s_Allocate = &DefaultAllocate;
FreeHook s_Free = &std::free;

std::vector<AssemblyEntry> s_AssemblyTable;
// Owns the images, the core library included. Each is allocated separately, so pointers to it stay
// valid when the vector grows.
std::vector<std::unique_ptr<Image>> s_Images;
// The images in load order, not owned and without the core library, which lookups consult
// separately through s_Corlib.
std::vector<const Image*> s_LoadedImages;
Image* s_Corlib = nullptr;
bool s_Running = false;
Domain s_Domain{"", ""};
// One lock for the static constructors of all classes. It is recursive because a static
// constructor may use another class, or its own, on the same thread.
std::recursive_mutex s_StaticLock;

Image* LoadImage(const AssemblyEntry& entry)
{
    // Loading is keyed by file name: a second entry with a known name returns the existing image
    // and its registerClasses is not called.
    if (const Image* existing = FindImage(entry.fileName))
        return const_cast<Image*>(existing);
    s_Images.push_back(std::make_unique<Image>());
    Image* image = s_Images.back().get();
    image->name = entry.fileName;
    // Listed before its classes are registered, so that FindImage already finds the image while
    // registerClasses runs.
    s_LoadedImages.push_back(image);
    AssemblyBuilder builder(*image);
    if (entry.registerClasses != nullptr)
        entry.registerClasses(builder);
    builder.Finish();
    return image;
}
} // namespace

LogHook SetLogHook(LogHook hook)
{
    // The hook returned can be passed back to restore the former state; null selects the default.
    const LogHook previous = s_Log;
    s_Log = hook != nullptr ? hook : &DefaultLog;
    return previous;
}

void SetAllocatorHooks(AllocateHook allocate, FreeHook free)
{
    // Install hooks before the first allocation: a block obtained from the former allocator would
    // otherwise go to the new free function.
    s_Allocate = allocate != nullptr ? allocate : &DefaultAllocate;
    s_Free = free != nullptr ? free : &std::free;
}

void LogMessage(const char* message, bool error)
{
    s_Log(message, error);
}

ClockHook SetClockHook(ClockHook hook)
{
    return s_Clock.exchange(hook != nullptr ? hook : &DefaultClock);
}

double ClockSeconds()
{
    return s_Clock.load(std::memory_order_relaxed)();
}

void* AllocateMemory(size_t bytes, size_t alignment)
{
    return s_Allocate(bytes, alignment);
}

void FreeMemory(void* memory)
{
    s_Free(memory);
}

void SetAssemblyTable(const AssemblyEntry* entries, size_t count)
{
    // Replaces the former table and loads nothing; the entries take effect at the next
    // StartRuntime.
    s_AssemblyTable.assign(entries, entries + count);
}

bool StartRuntime(const RuntimeOptions& options)
{
    if (s_Running)
    {
        // Started before (a test program starts it more than once): the
        // table given since is loaded all the same, the domain kept.
        for (const AssemblyEntry& entry : s_AssemblyTable)
            LoadImage(entry);
        return true;
    }
    // The calling thread becomes the main thread, and is attached before any class is registered.
    SetMainThread();
    AttachCurrentThread();
    std::setlocale(LC_ALL, "");
    s_Domain = Domain{options.domainName, options.runtimeVersion};
    // The core library survives a shutdown, so a second start keeps its classes instead of
    // registering them twice. It is in place before the assemblies, whose registration can then
    // look up its classes.
    if (s_Corlib == nullptr)
    {
        s_Images.push_back(std::make_unique<Image>());
        s_Corlib = s_Images.back().get();
        s_Corlib->name = "mscorlib.dll";
        RegisterCorlib(*s_Corlib);
    }
    for (const AssemblyEntry& entry : s_AssemblyTable)
        LoadImage(entry);
    s_Running = true;
    return true;
}

const Image* LoadAssembly(const AssemblyEntry& entry)
{
    return LoadImage(entry);
}

namespace
{
std::vector<ShutdownHandler>& ShutdownHandlers()
{
    // Allocated on first use and never destroyed, so handlers can be added from static
    // initializers in any order and the list outlives static destruction.
    static auto* handlers = new std::vector<ShutdownHandler>();
    return *handlers;
}
} // namespace

void AddShutdownHandler(ShutdownHandler handler)
{
    ShutdownHandlers().push_back(handler);
}

void ShutdownRuntime()
{
    // A call before the start, or a second one after a shutdown, does nothing.
    if (!s_Running)
        return;
    StopAsyncCalls();
    // Handlers run in the order they were added, with RuntimeIsRunning still true. They must not
    // add handlers themselves, as growing the vector would invalidate this loop. The collection
    // comes after them and so covers what they let go.
    for (const ShutdownHandler handler : ShutdownHandlers())
        handler();
    ClearUnhandledExceptionHandlers();
    CollectGarbage();
    s_Running = false;
}

bool RuntimeIsRunning() noexcept
{
    return s_Running;
}

Domain* GetDomain()
{
    return &s_Domain;
}

const Image* CorlibImage() noexcept
{
    return s_Corlib;
}

const std::vector<const Image*>& LoadedImages() noexcept
{
    return s_LoadedImages;
}

const Image* FindImage(std::string_view fileName) noexcept
{
    // Names are compared exactly, including case and extension.
    if (s_Corlib != nullptr && s_Corlib->name == fileName)
        return s_Corlib;
    for (const Image* image : s_LoadedImages)
        if (image->name == fileName)
            return image;
    return nullptr;
}

const ClassInfo* FindClassInImage(const Image* image, std::string_view nameSpace,
                                  std::string_view name) noexcept
{
    if (image == nullptr)
        return nullptr;
    // A slash separates nested classes. For "A/B/C" the outer class is "A"; the loop below then
    // looks for "B" declared by A and "C" declared by B. Without a slash, substr takes the whole
    // name and the loop is skipped.
    const size_t slash = name.find('/');
    const std::string_view outer = name.substr(0, slash);
    const ClassInfo* found = nullptr;
    // Only classes that nothing declares are considered, so a nested class cannot be found by its
    // bare name.
    for (const ClassInfo* klass : image->classes)
        if (klass->declaring == nullptr && klass->name == outer && klass->nameSpace == nameSpace)
        {
            found = klass;
            break;
        }
    while (found != nullptr && slash != std::string_view::npos)
    {
        name = name.substr(name.find('/') + 1);
        const size_t next = name.find('/');
        const std::string_view inner = name.substr(0, next);
        const ClassInfo* parent = found;
        // Cleared before each level, so a missing inner class ends the loop with null rather than
        // returning its parent.
        found = nullptr;
        for (const ClassInfo* klass : image->classes)
            if (klass->declaring == parent && klass->name == inner)
            {
                found = klass;
                break;
            }
        if (next == std::string_view::npos)
            break;
    }
    return found;
}

namespace
{
std::string_view Trim(std::string_view s)
{
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}
} // namespace

const ClassInfo* FindClassByQualifiedName(std::string_view qualifiedName) noexcept
{
    const size_t comma = qualifiedName.find(',');
    std::string typeName(Trim(qualifiedName.substr(0, comma)));
    std::string assembly;
    if (comma != std::string_view::npos)
    {
        std::string_view rest = qualifiedName.substr(comma + 1);
        assembly = std::string(Trim(rest.substr(0, rest.find(','))));
    }
    const size_t plus = typeName.find('+');
    // Searches backwards from the plus, or from the end when there is none. In "Game.Ui.Panel+Row"
    // the plus is at 13 and the dot at 7, giving namespace "Game.Ui" and name "Panel+Row", which
    // becomes "Panel/Row" for FindClassInImage.
    const size_t dot = typeName.rfind('.', plus);
    const std::string nameSpace = dot == std::string::npos ? "" : typeName.substr(0, dot);
    std::string name = dot == std::string::npos ? typeName : typeName.substr(dot + 1);
    for (char& c : name)
        if (c == '+')
            c = '/';
    // A named assembly is tried as written and then with ".dll" added. If neither is loaded the
    // result is null; other images are not searched.
    if (!assembly.empty())
    {
        const Image* image = FindImage(assembly);
        if (image == nullptr)
            image = FindImage(assembly + ".dll");
        return FindClassInImage(image, nameSpace, name);
    }
    // Without an assembly the core library takes precedence, then the images in load order, so the
    // first of two classes with the same full name is returned.
    if (const ClassInfo* klass = FindClassInImage(s_Corlib, nameSpace, name))
        return klass;
    for (const Image* image : s_LoadedImages)
        if (const ClassInfo* klass = FindClassInImage(image, nameSpace, name))
            return klass;
    return nullptr;
}

const ClassInfo* MakeGenericClass(const ClassInfo* definition, const std::vector<const ClassInfo*>& arguments)
{
    if (definition == nullptr || !definition->genericDefinition || arguments.empty())
        return nullptr;
    // List instances come from ListClassOf for any single element class; every other definition
    // yields only instances that its own image has registered.
    if (definition->name == "List`1" && definition->image == s_Corlib)
        return arguments.size() == 1 ? ListClassOf(arguments[0]) : nullptr;
    // The instances an assembly registered, exact first; reference arguments
    // are served by the one over System.Object, whose code they share.
    const auto registered = [definition](const std::vector<const ClassInfo*>& wanted) -> const ClassInfo*
    {
        if (definition->image == nullptr)
            return nullptr;
        for (const ClassInfo* klass : definition->image->classes)
            if (klass->genericDefinitionClass == definition && klass->genericArguments == wanted)
                return klass;
        return nullptr;
    };
    if (const ClassInfo* exact = registered(arguments))
        return exact;
    std::vector<const ClassInfo*> shared = arguments;
    for (const ClassInfo*& argument : shared)
    {
        // A single value type argument rules out the shared instance, since code for value types
        // depends on their layout; such a combination has to be registered exactly.
        if (argument == nullptr || argument->valueType)
            return nullptr;
        argument = CorlibClass(kTypeObject);
    }
    return registered(shared);
}

const ClassInfo* GenericBodyOf(const ClassInfo* instance)
{
    if (instance == nullptr || instance->genericDefinitionClass == nullptr ||
        instance->genericArguments.empty())
        return nullptr;
    // Replaces just the reference arguments: String and Int32 become Object and Int32. If nothing
    // changed, the instance is its own body; otherwise the result can be null when no such
    // instance is registered.
    std::vector<const ClassInfo*> shared = instance->genericArguments;
    for (const ClassInfo*& argument : shared)
        if (!argument->valueType)
            argument = CorlibClass(kTypeObject);
    return shared == instance->genericArguments ? instance
                                                : MakeGenericClass(instance->genericDefinitionClass, shared);
}

MObject* detail::TakeCaughtException()
{
    // The count given up on return leaves the object queued for the safe point.
    try
    {
        // Rethrows the exception being handled in order to sort it by type, so this must be called
        // from inside a catch block; with no active exception, throw ends the program.
        throw;
    }
    catch (const ManagedThrow& thrown)
    {
        return Ref<MObject>(thrown.exception).Object();
    }
    catch (const std::bad_alloc&)
    {
        // bad_alloc derives from std::exception, so its handler has to stand before the general
        // one to be reached.
        return NewException(SystemExceptionClass("OutOfMemoryException"), "Out of memory.").Object();
    }
    catch (const std::exception& error)
    {
        return NewException(SystemExceptionClass("Exception"), error.what()).Object();
    }
}

MObject* Invoke(const MethodInfo* method, MObject* target, void** arguments, Ref<MObject>* exception)
{
    MObject* raised = nullptr;
    MObject* result = InvokeUncounted(method, target, arguments, &raised);
    // The caller's reference is overwritten on each call and becomes null when nothing was raised.
    // With a null pointer, a raised exception is not reported.
    if (exception != nullptr)
        *exception = Ref<MObject>::FromObject(raised);
    return result;
}

// Runs a class's static constructor at most once. The state goes from 0 (not run) to 1 (running),
// then to 2 (done) or 3 (raised); a failed constructor is not tried again, and each later call
// raises TypeInitializationException.
void EnsureClassInitialized(const ClassInfo* klass)
{
    if (klass == nullptr || klass->staticConstructor == nullptr)
        return;
    auto& state = const_cast<ClassInfo*>(klass)->staticState;
    // The fast path without the lock. The acquire pairs with the release store of 2 below, so a
    // thread that sees 2 also sees the static fields the constructor wrote.
    if (state.load(std::memory_order_acquire) == 2)
        return;
    std::unique_lock<std::recursive_mutex> lock(s_StaticLock);
    if (state.load() == 0)
    {
        // Set before the constructor runs: if it reaches its own class again, the nested call
        // passes the recursive lock, finds 1 and returns instead of starting over. Other threads
        // wait at the lock until it has finished.
        state.store(1);
        try
        {
            klass->staticConstructor();
            state.store(2, std::memory_order_release);
        }
        catch (const ManagedThrow&)
        {
            state.store(3);
        }
    }
    if (state.load() == 3)
    {
        // Released first, so that building the exception does not hold up the initialization of
        // other classes.
        lock.unlock();
        RaiseFormatted(SystemExceptionClass("TypeInitializationException"),
                       "The type initializer for '%s' threw an exception.", FullNameOf(klass).c_str());
    }
}

void EnsureMethodHasCode(const MethodInfo* method)
{
    if (method != nullptr && method->thunk == nullptr)
        RaiseFormatted(SystemExceptionClass("ExecutionEngineException"),
                       "Attempting to call method '%s' for which no ahead of time (AOT) code was generated.",
                       (FullNameOf(method->klass) + "::" + method->name).c_str());
}

const MethodInfo* GetVirtualMethod(const MObject* object, const MethodInfo* method)
{
    const MethodInfo* resolved = ResolveVirtual(object, method);
    // The override found is what needs code, not the method asked for, so an abstract base method
    // without a thunk can still be called through a derived object.
    EnsureMethodHasCode(resolved);
    return resolved;
}

void MemoryBarrier() noexcept
{
    // A sequentially consistent read-modify-write is a full fence that the
    // thread sanitizer also understands.
    static std::atomic<int32_t> s_Fence{0};
    s_Fence.fetch_add(0, std::memory_order_seq_cst);
}

bool CompareObjects(MObject* a, MObject* b) noexcept
{
    if (a == b)
        return true;
    // dynamic_cast turns a null pointer into null, so both casts can precede the null test.
    const auto* engineA = dynamic_cast<const EngineObject*>(a);
    const auto* engineB = dynamic_cast<const EngineObject*>(b);
    if (a == nullptr || b == nullptr)
    {
        // Exactly one side is null here. Only an engine object without a native object equals
        // null; a managed object of another kind never does.
        const EngineObject* other = a != nullptr ? engineA : engineB;
        return other != nullptr && other->m_NativePointer == nullptr;
    }
    // Engine objects are the same object when they stand for the same
    // instance ID, whether or not their native object still lives.
    return engineA != nullptr && engineB != nullptr &&
           engineA->m_NativeInstanceID == engineB->m_NativeInstanceID;
}
} // namespace calvex
