/*
 * Creates and frees the update manager in the kit's aligned memory and makes its systems
 * AtlasedSystem objects.
 */
#include "Runtime/GI/Enlighten/HLRTManager.h"

#include "Platform/LightingKitLinux/KitMemory.h"
#include "Runtime/GI/Enlighten/AtlasedSystem.h"

#include <new>

HLRTManager* HLRTManager::Create(const lkit::UpdateManagerProperties& properties)
{
    void* memory = lkit::AlignedMalloc(
        sizeof(HLRTManager), alignof(HLRTManager) < 8 ? 8 : alignof(HLRTManager), "HLRTManager (properties)");
    if (memory == nullptr)
        return nullptr;
    return new (memory) HLRTManager(properties);
}

HLRTManager::HLRTManager(const lkit::UpdateManagerProperties& properties)
    : lkit::MultithreadCpuUpdateManager(properties)
{
}

void HLRTManager::Release()
{
    // Create used placement new, so the destructor is called by hand and the memory returned to
    // the kit; the object must not be touched afterwards.
    this->~HLRTManager();
    lkit::AlignedFree(this, "HLRTManager this");
}

lkit::CpuSystem* HLRTManager::CreateCpuSystem(const lkit::SystemCreateInfo& info)
{
    return new AtlasedSystem(info);
}
