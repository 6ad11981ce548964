#include "Scripts/EngineAPI/Core/InternalCallSlot.h"

namespace OrvelEngine
{
namespace
{
// Constant-initialised, so slots of any translation unit may link before it.
const InternalCallDeclaration* s_First = nullptr;
} // namespace

InternalCallDeclaration::InternalCallDeclaration(const char* name, const std::type_info& signature,
                                                 const void* slot, ResolvedTest resolved) noexcept
    : m_Name(name), m_Signature(signature), m_Slot(slot), m_Resolved(resolved), m_Next(s_First)
{
    s_First = this;
}

const InternalCallDeclaration* InternalCallDeclaration::First()
{
    return s_First;
}
} // namespace OrvelEngine
