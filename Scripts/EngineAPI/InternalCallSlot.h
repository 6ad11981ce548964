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
    InternalCallDeclaration(const char* name, const std::type_info& signature) noexcept;
    InternalCallDeclaration(const InternalCallDeclaration&) = delete;
    InternalCallDeclaration& operator=(const InternalCallDeclaration&) = delete;

    const char* Name() const { return m_Name; }
    const std::type_info& Signature() const { return m_Signature; }
    const InternalCallDeclaration* Next() const { return m_Next; }
    // The most recently loaded slot; the list holds each slot once.
    static const InternalCallDeclaration* First();

private:
    const char* m_Name;
    const std::type_info& m_Signature;
    const InternalCallDeclaration* m_Next;
};

template <class Signature> class InternalCall;

template <class R, class... A> class InternalCall<R(A...)> : public calvex::ICall<R(A...)>
{
public:
    explicit InternalCall(const char* name) noexcept
        : calvex::ICall<R(A...)>(name), m_Declaration(name, typeid(R(A...)))
    {
    }

private:
    InternalCallDeclaration m_Declaration;
};
} // namespace OrvelEngine
