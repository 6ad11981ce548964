/*
 * Answers which colour space rendering uses by asking the engine on each call; RenderTexture's
 * constructor compares the result with 1 to choose its texture's sRGB setting.
 */
#include "Scripts/EngineAPI/Rendering/QualitySettings.h"

#include "Scripts/EngineAPI/Core/InternalCallSlot.h"

using calvex::MA::Public;
using calvex::MA::Static;

namespace OrvelEngine
{
namespace
{
InternalCall<int32_t()> s_GetActiveColorSpace{"OrvelEngine.QualitySettings::get_activeColorSpace()"};
} // namespace

void QualitySettings::Reflect(calvex::ClassBuilder<QualitySettings>& r)
{
    r.Method("get_activeColorSpace", &QualitySettings::get_activeColorSpace, Public | Static);
}

int32_t QualitySettings::get_activeColorSpace()
{
    return s_GetActiveColorSpace();
}
} // namespace OrvelEngine
