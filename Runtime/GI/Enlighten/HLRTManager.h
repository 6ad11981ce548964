#pragma once

#include "Platform/LightingKitLinux/UpdateManager.h"

// The engine's update manager: the kit's multithreaded manager whose systems
// are AtlasedSystem objects, so their solved output goes into the engine's
// atlas textures. Made through the kit's aligned allocation; Release destroys
// and frees it. Everything else is the kit's.
class HLRTManager final : public lkit::MultithreadCpuUpdateManager
{
public:
    // Allocates and constructs one; the properties carry the thread group
    // and the texture allocator.
    static HLRTManager* Create(const lkit::UpdateManagerProperties& properties);
    explicit HLRTManager(const lkit::UpdateManagerProperties& properties);
    ~HLRTManager() override = default;

    void Release() override;

protected:
    lkit::CpuSystem* CreateCpuSystem(const lkit::SystemCreateInfo& info) override;
};
