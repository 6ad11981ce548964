/*
 * Tracks nested meta flags on a stack and passes the combined value to the functor with each
 * reference.
 */
#include "Runtime/Transfer/PPtrRemapper.h"

PPtrRemapper::PPtrRemapper(GenerateIDFunctor* functor, bool writeBack, uint32_t options, void* userData)
    : m_Options(options), m_UserData(userData), m_Functor(functor), m_MetaFlagStack(kMemSerialization),
      m_WriteBack(writeBack)
{
    m_MetaFlagStack.reserve(4);
    // This bottom entry is never popped, so back() stays valid even after an unmatched pop.
    m_MetaFlagStack.push_back(0);
}

void PPtrRemapper::PushMetaFlag(uint32_t metaFlags)
{
    // Flags accumulate: pushing 0x40 inside 0x1 gives 0x41, and popping restores 0x1.
    m_MetaFlagStack.push_back(m_MetaFlags | metaFlags);
    m_MetaFlags = m_MetaFlagStack.back();
}

void PPtrRemapper::PopMetaFlag()
{
    if (m_MetaFlagStack.size() > 1)
        m_MetaFlagStack.pop_back();
    m_MetaFlags = m_MetaFlagStack.back();
}

void PPtrRemapper::RemapInstanceID(int32_t& instanceID)
{
    // The functor runs even without write-back, so a pass can just visit the references.
    int32_t remapped = m_Functor->GenerateInstanceID(instanceID, m_MetaFlags);
    if (m_WriteBack)
        instanceID = remapped;
}
