/*
 * Fills a 128-bit hash from four 32-bit words and has the engine turn it into text.
 */
#include "Runtime/Mono/EngineValueTypes.h"
#include "Scripts/EngineAPI/Core/InternalCallSlot.h"

namespace OrvelEngine
{
namespace
{
InternalCall<calvex::String*(uint32_t, uint32_t, uint32_t, uint32_t)> s_ToString{
    "OrvelEngine.Hash128::Internal_Hash128ToString(System.UInt32,System.UInt32,System.UInt32,System.UInt32)"};
} // namespace

void Hash128::Ctor(uint32_t u32_0, uint32_t u32_1, uint32_t u32_2, uint32_t u32_3)
{
    m_u32_0 = u32_0;
    m_u32_1 = u32_1;
    m_u32_2 = u32_2;
    m_u32_3 = u32_3;
}

calvex::Ref<calvex::String> Hash128::ToString() const
{
    // The words are passed by value in field order, so the engine call needs no pointer to this
    // struct.
    return calvex::Ref<calvex::String>(s_ToString(m_u32_0, m_u32_1, m_u32_2, m_u32_3));
}
} // namespace OrvelEngine
