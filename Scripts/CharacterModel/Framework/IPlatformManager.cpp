/*
 * Registers the file access and logging operations with the runtime as abstract slots, in the
 * order the header declares them.
 */
#include "Scripts/CharacterModel/Framework/IPlatformManager.h"

namespace Puppet
{
void IPlatformManager::Reflect(calvex::ClassBuilder<IPlatformManager>& r)
{
    // Abstract because the interface has no bodies of its own.
    constexpr uint16_t kAbstract = calvex::MA::Public | calvex::MA::Virtual | calvex::MA::Abstract;
    r.Method("LoadBytes", &IPlatformManager::LoadBytes, kAbstract);
    r.Method("LoadText", &IPlatformManager::LoadText, kAbstract);
    r.Method("LoadModel", &IPlatformManager::LoadModel, kAbstract);
    r.Method("LoadTexture", &IPlatformManager::LoadTexture, kAbstract);
    r.Method("Log", &IPlatformManager::Log, kAbstract);
}
} // namespace Puppet
