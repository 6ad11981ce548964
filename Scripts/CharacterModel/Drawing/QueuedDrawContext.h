#pragma once

#include "Scripts/CharacterModel/Drawing/EngineDrawSettings.h"

// The engine draw settings that queue every batch for the engine's cameras
// (render type 1), so the model may draw from the per-frame update. Each
// drawable of a pass lies kDepthStep further along z than the one before
// (the first at 0), so the cameras keep the draw order. Main thread only.
namespace Puppet
{
class QueuedDrawContext : public EngineDrawSettings
{
    CALVEX_CLASS(QueuedDrawContext, EngineDrawSettings);

public:
    static constexpr float kDepthStep = 0.01f;

    int32_t layer;
    float depth;

    void Ctor();

    void BeginDraw() override;
    float NextDepth() override;
    int32_t DrawLayer() const override { return layer; }
};
} // namespace Puppet
