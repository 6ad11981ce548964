#include "Scripts/WidgetKit/Shaders/KitShaders.h"

namespace WidgetKit
{
namespace
{
// Made from the shader template at build time (KitShaders.cmake).
const calvex::AssemblyShaderSource kKitShaders[] = {
#include "KitShaderSources.inc"
};
} // namespace

std::span<const calvex::AssemblyShaderSource> KitShaderSources()
{
    return kKitShaders;
}
} // namespace WidgetKit
