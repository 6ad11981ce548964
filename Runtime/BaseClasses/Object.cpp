/*
 * Keeps the packed state word of each object up to date and ties the object to its managed wrapper
 * through a process-wide table of hooks.
 */
#include "Runtime/BaseClasses/Object.h"

#include "Runtime/BaseClasses/ScriptingWrapperHooks.h"

namespace
{
const ScriptingWrapperHooks* s_WrapperHooks = nullptr;
} // namespace

void SetScriptingWrapperHooks(const ScriptingWrapperHooks* hooks)
{
    s_WrapperHooks = hooks;
}

const ScriptingWrapperHooks* GetScriptingWrapperHooks()
{
    return s_WrapperHooks;
}

Object::Object(int32_t label, CreationMode /*mode*/)
    : m_InstanceID(0), m_Bits(static_cast<uint32_t>(label) & kLabelMask), m_EventListeners(nullptr),
      m_ScriptingGCHandle(0), m_ScriptingObject(nullptr)
{
}

Object::~Object() = default;

void Object::SetHideFlags(uint32_t flags)
{
    // Flags beyond six bits are dropped: 0x41 becomes 0x01, stored as 0x4000.
    m_Bits = (m_Bits & ~(kHideFlagsMask << kHideFlagsShift)) | ((flags & kHideFlagsMask) << kHideFlagsShift);
}

void Object::SetIsPersistent(bool persistent)
{
    m_Bits = persistent ? (m_Bits | kPersistentBit) : (m_Bits & ~kPersistentBit);
}

void Object::CacheClassID()
{
    // GetClassID is virtual, so this must run after construction; inside a base constructor it
    // would give the base's ID.
    const uint32_t classID = static_cast<uint32_t>(GetClassID());
    m_Bits = (m_Bits & kConstructorClearMask) | (classID << kClassIDShift);
}

void Object::BindScriptingObject(ScriptingObjectPtr wrapper)
{
    // Rebinding releases the previous wrapper first, so no handle is leaked.
    if (m_ScriptingObject != nullptr)
    {
        if (s_WrapperHooks != nullptr)
        {
            // Cleared before the handle is released, so a wrapper that outlives the binding no
            // longer points here.
            s_WrapperHooks->setNativePointer(m_ScriptingObject, nullptr);
            s_WrapperHooks->freeHandle(m_ScriptingGCHandle);
        }
        m_ScriptingGCHandle = 0;
        m_ScriptingObject = nullptr;
    }
    if (wrapper != nullptr)
    {
        // Without hooks the wrapper is still cached, with handle 0.
        m_ScriptingGCHandle = s_WrapperHooks != nullptr ? s_WrapperHooks->newHandle(wrapper) : 0;
        m_ScriptingObject = wrapper;
    }
}
