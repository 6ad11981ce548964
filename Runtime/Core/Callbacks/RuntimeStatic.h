#pragma once

#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Core/Memory/MemoryManager.h"

#include <cstddef>
#include <cstdint>

// How a RuntimeStatic creates its object.
enum RuntimeStaticCreationMode : int32_t
{
    kRuntimeStaticCreateNow = 0,          // when the holder is constructed
    kRuntimeStaticCreateOnInitialize = 1, // by its initialise function in ExecuteInitializations
    kRuntimeStaticCreateOnDemand = 2,     // by the first Get
};

constexpr size_t kRuntimeStaticNameSize = 32;

// Copies a name into a fixed 32-byte field, cut so that byte 31 is the NUL at the latest.
void CopyRuntimeStaticName(char (&destination)[kRuntimeStaticNameSize], const char* name);

// Holder of one global object in labelled memory. Whatever the mode, the
// holder registers a clean-up that destroys the object, frees it with the
// holder's label and clears the pointer, so a never-created object is simply
// skipped. Main thread only.
template <typename T> class RuntimeStatic
{
public:
    RuntimeStatic(int32_t label, size_t alignment, const char* areaName = "", const char* objectName = "",
                  RuntimeStaticCreationMode mode = kRuntimeStaticCreateOnInitialize, int32_t order = 0,
                  InitializeAndCleanupTable& table = GetInitializeAndCleanupTable())
        : m_Label(label), m_Alignment(alignment)
    {
        Initialize(areaName, objectName, mode, order, table);
    }
    RuntimeStatic(const RuntimeStatic&) = delete;
    RuntimeStatic& operator=(const RuntimeStatic&) = delete;

    // The object; created here on first use in mode 2, otherwise null until
    // its mode has created it (and again after clean-up).
    T* Get()
    {
        if (m_Object == nullptr && m_Mode == kRuntimeStaticCreateOnDemand)
            Create();
        return m_Object;
    }
    bool IsCreated() const { return m_Object != nullptr; }

    const char* GetAreaName() const { return m_AreaName; }
    const char* GetObjectName() const { return m_ObjectName; }

private:
    void Initialize(const char* areaName, const char* objectName, RuntimeStaticCreationMode mode,
                    int32_t order, InitializeAndCleanupTable& table)
    {
        CopyRuntimeStaticName(m_AreaName, areaName);
        CopyRuntimeStaticName(m_ObjectName, objectName);
        m_Mode = mode;
        if (mode == kRuntimeStaticCreateNow)
            Create();
        table.Register(mode == kRuntimeStaticCreateOnInitialize ? &InitializeObject : nullptr, &CleanupObject,
                       order, this);
    }

    void Create()
    {
        void* memory = AllocateWithLabel(sizeof(T), m_Label, m_Alignment, "", __LINE__);
        if (memory != nullptr)
            m_Object = new (memory) T();
    }

    void Destroy()
    {
        if (m_Object == nullptr)
            return;
        m_Object->~T();
        FreeWithLabel(m_Object, m_Label);
        m_Object = nullptr;
    }

    static void InitializeObject(void* holder)
    {
        RuntimeStatic* self = static_cast<RuntimeStatic*>(holder);
        if (self->m_Object == nullptr)
            self->Create();
    }
    static void CleanupObject(void* holder) { static_cast<RuntimeStatic*>(holder)->Destroy(); }

    T* m_Object = nullptr;
    int32_t m_Label;
    size_t m_Alignment;
    RuntimeStaticCreationMode m_Mode = kRuntimeStaticCreateOnInitialize;
    char m_AreaName[kRuntimeStaticNameSize] = {};
    char m_ObjectName[kRuntimeStaticNameSize] = {};
};
