/*
 * Tracks which GL memory barriers are owed by comparing a kind's last barrier with a resource's
 * last write on one shared counter. IssueNow pays at once, while MarkPending collects bits that
 * Flush issues together.
 */
#include "Runtime/Graphics/Device/GLES/MemoryBarriersGLES.h"

#include "Runtime/Graphics/Device/GLES/GLWrapperGLES.h"

namespace
{
bool IsKind(int32_t kind)
{
    return kind >= 0 && kind < MemoryBarriersGLES::kKindCount;
}

void Issue(GLWrapperGLES& wrapper, uint32_t bits)
{
    // Without the entry point no stage can write memory a barrier would cover.
    if (wrapper.gl.MemoryBarrier != nullptr)
        wrapper.gl.MemoryBarrier(bits);
}
} // namespace

void MemoryBarriersGLES::IssueNow(GLWrapperGLES& wrapper, int32_t kind, uint64_t lastWrite)
{
    if (!IsKind(kind) || m_LastBarrier[kind] >= lastWrite)
        return;
    const uint32_t bit = wrapper.GetTables().MemoryBarrier(kind);
    Issue(wrapper, bit);
    // With the counter at 1 a write records 2; the barrier then stores 2, so the same write is not
    // covered twice.
    m_LastBarrier[kind] = ++m_Counter;
    m_Pending &= ~bit;
}

void MemoryBarriersGLES::MarkPending(GLWrapperGLES& wrapper, int32_t kind, uint64_t lastWrite)
{
    if (IsKind(kind) && m_LastBarrier[kind] < lastWrite)
        m_Pending |= wrapper.GetTables().MemoryBarrier(kind);
}

void MemoryBarriersGLES::Flush(GLWrapperGLES& wrapper, uint32_t mask)
{
    if (m_Pending == 0)
        return;
    ++m_Counter;
    const uint32_t issued = m_Pending & mask;
    if (issued == 0)
        return;
    Issue(wrapper, issued);
    // Kinds are matched by bit, so each kind whose bit was issued counts as covered.
    for (int32_t kind = 0; kind < kKindCount; ++kind)
        if ((wrapper.GetTables().MemoryBarrier(kind) & issued) != 0)
            m_LastBarrier[kind] = m_Counter;
    m_Pending &= ~issued;
}
