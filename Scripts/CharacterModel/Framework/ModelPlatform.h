#pragma once

#include "Platform/Calvex/Calvex.h"
#include "Scripts/CharacterModel/Framework/IPlatformManager.h"

// The one platform manager every model loader reads through: registered
// before the first model loads (null until then) and kept for the life of
// the process. Main thread only.
namespace Puppet
{
class ModelPlatform : public calvex::MObject
{
    CALVEX_CLASS(ModelPlatform, calvex::MObject);

    static calvex::Ref<IPlatformManager> GetManager() { return s_Manager; }
    static void SetManager(calvex::Ref<IPlatformManager> manager) { s_Manager = std::move(manager); }

private:
    static calvex::Ref<IPlatformManager> s_Manager;
};
} // namespace Puppet
