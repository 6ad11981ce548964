#include "Runtime/Graphics/Device/Threaded/ThreadedDisplayList.h"

#include <cstring>
#include <utility>

ThreadedDisplayList::ThreadedDisplayList(const void* bytes, uint32_t size,
                                         const uint8_t (&stageActive)[kShaderStageCount], uint8_t programsSet,
                                         int32_t stencilRef, std::vector<ThreadedDisplayList*> nested)
    : m_Bytes(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + size),
      m_Nested(std::move(nested)), m_ProgramsSet(programsSet), m_StencilRef(stencilRef)
{
    std::memcpy(m_StageActive, stageActive, sizeof(m_StageActive));
}

ThreadedDisplayList::~ThreadedDisplayList()
{
    for (ThreadedDisplayList* list : m_Nested)
        list->Release();
}

void ThreadedDisplayList::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}
