/*
 * Holds the shared manager reference, null until SetManager stores one, and registers it and its
 * accessors for reflection.
 */
#include "Scripts/CharacterModel/Framework/ModelPlatform.h"

namespace Puppet
{
calvex::Ref<IPlatformManager> ModelPlatform::s_Manager;

void ModelPlatform::Reflect(calvex::ClassBuilder<ModelPlatform>& r)
{
    r.StaticField("manager", &ModelPlatform::s_Manager, calvex::FA::Private);
    r.Method("GetManager", &ModelPlatform::GetManager);
    r.Method("SetManager", &ModelPlatform::SetManager);
}
} // namespace Puppet
