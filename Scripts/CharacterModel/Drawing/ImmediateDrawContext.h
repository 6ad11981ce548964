#pragma once

#include "Scripts/CharacterModel/Drawing/EngineDrawSettings.h"

// The engine draw settings that draw at once into the active render target,
// with every vertex at z 0: a model's settings when it draws in the engine's
// render-object message (render type 0), and the mask manager's for drawing
// masks (maskRendering true). The first pass of a model's settings while the
// application plays checks once that it runs inside a render message and logs
// an error when not. Main thread only.
namespace Puppet
{
class ImmediateDrawContext : public EngineDrawSettings
{
    CALVEX_CLASS(ImmediateDrawContext, EngineDrawSettings);

public:
    bool maskRendering;
    bool renderCheckDone;

    void Ctor(bool masks);

    void EndDraw() override;
    float NextDepth() override { return 0.0f; }
};
} // namespace Puppet
