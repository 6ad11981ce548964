#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"

// Drives the masks bundle and logs what its checks compare: the stencil values of the materials the masked
// graphics render with (read back by property), Gone's cull state after it leaves ClipBox in frame 6, the
// width a content fitter gives a 200-pixels-per-unit sprite, and a raw image's native size. It also sets
// Half's alpha hit threshold, which is not stored with the image.
namespace UISample
{
class MaskDirector : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(MaskDirector, OrvelEngine::MonoBehaviour);

public:
    void Ctor() { MonoBehaviour::Ctor(); }
    void Start();
    void Update();
    void OnGoneCulled(bool culled);
};
} // namespace UISample
