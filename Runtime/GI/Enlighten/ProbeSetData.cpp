#include "Runtime/GI/Enlighten/ProbeSetData.h"

#include "Platform/LightingKitLinux/Records.h"
#include "Runtime/GI/Enlighten/ProbeSetPositions.h"

void ProbeSetData::Release()
{
    lkit::FreeProbeSetCore(probeSetCore);
    probeSetCore = nullptr;
    ProbeSetPositions::Destroy(positions);
    positions = nullptr;
}
