#pragma once

#include "Platform/Calvex/Exception.h"
#include "Platform/Calvex/Ref.h"

#include <atomic>
#include <cstdint>
#include <typeinfo>

namespace calvex
{
// The internal-call table: name to {address, type tag}. The last registration
// of a name wins. Registered before the domain exists; read by any thread.
void RegisterInternalCallAddress(const char* name, void* function, const std::type_info* tag);
template <class R, class... A> void RegisterInternalCall(const char* name, R (*function)(A...))
{
    RegisterInternalCallAddress(name, reinterpret_cast<void*>(function), &typeid(R(A...)));
}

struct InternalCallEntry
{
    void* function;
    const std::type_info* tag;
};

// The name as given, then the part before the first "(", else {null, null}.
InternalCallEntry ResolveInternalCall(const char* name);
// Forgets every registration (runtime shutdown and tests).
void ClearInternalCalls();

template <class Signature> class ICall;

// One slot per internal-call name, shared by every wrapper of it. The first
// call resolves the name; later calls are a load and an indirect call. An
// unresolved name raises MissingMethodException and is retried next call.
// Debug builds abort when the registered function's type differs.
template <class R, class... A> class ICall<R(A...)>
{
public:
    using Function = R (*)(A...);
    constexpr explicit ICall(const char* name) : m_Name(name), m_Function(nullptr) {}

    R operator()(A... args) const
    {
        Function function = m_Function.load(std::memory_order_relaxed);
        if (function == nullptr)
            function = Resolve();
        StackFrameScope frame(m_Name);
        return function(args...);
    }

    const char* Name() const { return m_Name; }
    bool IsResolved() const { return m_Function.load(std::memory_order_relaxed) != nullptr; }

private:
    Function Resolve() const
    {
        InternalCallEntry entry = ResolveInternalCall(m_Name);
        CheckTag(entry, typeid(R(A...)));
        Function function = reinterpret_cast<Function>(entry.function);
        m_Function.store(function, std::memory_order_relaxed);
        if (function == nullptr)
            RaiseMissingMethod(m_Name);
        return function;
    }
    void CheckTag(const InternalCallEntry& entry, const std::type_info& expected) const;

    const char* m_Name;
    mutable std::atomic<Function> m_Function;
};

// Aborts (debug builds) when a resolved function was registered with another signature.
void CheckInternalCallTag(const char* name, const InternalCallEntry& entry, const std::type_info& expected);

template <class R, class... A>
void ICall<R(A...)>::CheckTag(const InternalCallEntry& entry, const std::type_info& expected) const
{
    CheckInternalCallTag(m_Name, entry, expected);
}
} // namespace calvex
