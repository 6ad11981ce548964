#include "Scripts/CharacterModel/Drawing/Shaders/ModelShaders.h"

namespace Puppet
{
namespace
{
// Made from the shader template at build time (ModelShaders.cmake).
const calvex::AssemblyShaderSource kModelShaders[] = {
#include "ModelShaderSources.inc"
};
} // namespace

std::span<const calvex::AssemblyShaderSource> ModelShaderSources()
{
    return kModelShaders;
}
} // namespace Puppet
