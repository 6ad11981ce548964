#pragma once

#include "Platform/Calvex/InternalCall.h"

#include <typeinfo>

// The engine API reaches native code only through internal calls: one slot
// per managed-form name ("OrvelEngine.Transform::GetChild(System.Int32)"),
// shared by every method that makes the call. A slot is zero at load, is
// resolved on its first call and is then one load and an indirect call.
// Every slot also links itself into one list when the program loads, so the
// names the API resolves can be walked and held against the registered ones.
namespace OrvelEngine
{
class InternalCallDeclaration
{
public:
    using ResolvedTest = bool (*)(const void* slot);
    InternalCallDeclaration(const char* name, const std::type_info& signature, const void* slot,
                            ResolvedTest resolved) noexcept;
    InternalCallDeclaration(const InternalCallDeclaration&) = delete;
    InternalCallDeclaration& operator=(const InternalCallDeclaration&) = delete;

    const char* Name() const { return m_Name; }
    const std::type_info& Signature() const { return m_Signature; }
    const InternalCallDeclaration* Next() const { return m_Next; }
    // Whether the slot has found its body (a slot keeps it once found).
    bool IsResolved() const { return m_Resolved(m_Slot); }
    // The most recently loaded slot; the list holds each slot once.
    static const InternalCallDeclaration* First();

private:
    const char* m_Name;
    const std::type_info& m_Signature;
    const void* m_Slot;
    ResolvedTest m_Resolved;
    const InternalCallDeclaration* m_Next;
};

template <class Signature> class InternalCall;

template <class R, class... A> class InternalCall<R(A...)> : public calvex::ICall<R(A...)>
{
public:
    explicit InternalCall(const char* name) noexcept
        : calvex::ICall<R(A...)>(name),
          m_Declaration(name, typeid(R(A...)), this,
                        [](const void* slot) { return static_cast<const InternalCall*>(slot)->IsResolved(); })
    {
    }

private:
    InternalCallDeclaration m_Declaration;
};
} // namespace OrvelEngine
