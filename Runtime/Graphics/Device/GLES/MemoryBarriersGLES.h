#pragma once

#include <cstdint>

class GLWrapperGLES;

// Which GL memory barriers the device still owes. Every barrier issued and
// every flush that had something pending advances one counter; a resource
// written by the GPU records NextWrite() as its last write, and a barrier
// records the advanced counter, so it covers every write made before it and
// none made after. A barrier of a kind is owed only when some resource read
// through that kind was written after the kind's last barrier. Kinds are the
// rows of the wrapper's barrier table (0-12). Device thread only.
class MemoryBarriersGLES
{
public:
    static constexpr int32_t kKindCount = 13;
    // Every kind but command, pixel buffer, texture update and buffer
    // update: those stay pending until the operation that needs them.
    static constexpr uint32_t kDefaultFlushMask = 0x3C2F;

    // The barrier of `kind` at once when the resource written at
    // `lastWrite` has not been covered by one yet.
    void IssueNow(GLWrapperGLES& wrapper, int32_t kind, uint64_t lastWrite);
    // Owes the barrier of `kind` under the same condition, for the next flush.
    void MarkPending(GLWrapperGLES& wrapper, int32_t kind, uint64_t lastWrite);
    // One barrier for every owed bit `mask` covers (GL barrier bits).
    void Flush(GLWrapperGLES& wrapper, uint32_t mask = kDefaultFlushMask);

    // The value a GPU write made now records as its resource's last write.
    uint64_t NextWrite() const { return m_Counter + 1; }
    uint64_t GetCounter() const { return m_Counter; }
    uint32_t GetPendingBits() const { return m_Pending; }

private:
    uint64_t m_LastBarrier[kKindCount] = {};
    uint64_t m_Counter = 1;
    uint32_t m_Pending = 0;
};
