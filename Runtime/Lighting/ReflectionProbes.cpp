#include "Runtime/Lighting/ReflectionProbes.h"

#include "Runtime/Graphics/Textures/BuiltinTextures.h"

void GetReflectionProbes(ReflectionProbesView& view)
{
    view.probes.clear();
    view.defaultTextureID = GetBlackCubeTextureID().m_ID;
    view.defaultHDRDecode = Vector4f{1, 1, 0, 0};
}
