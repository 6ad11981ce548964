/*
 * Restarts the depth at each BeginDraw and hands out one step more per call.
 */
#include "Scripts/CharacterModel/Drawing/QueuedDrawContext.h"

namespace Puppet
{
void QueuedDrawContext::Reflect(calvex::ClassBuilder<QueuedDrawContext>& r)
{
    using calvex::FA::Public;
    r.Field("layer", &QueuedDrawContext::layer, Public);
    r.Field("depth", &QueuedDrawContext::depth, Public);
    r.Method(".ctor", &QueuedDrawContext::Ctor);
}

void QueuedDrawContext::Ctor()
{
    EngineDrawSettings::Ctor();
}

void QueuedDrawContext::BeginDraw()
{
    EngineDrawSettings::BeginDraw();
    depth = 0.0f;
}

float QueuedDrawContext::NextDepth()
{
    // The depth before the step is returned, so a pass yields 0, 0.01, 0.02 and so on.
    const float z = depth;
    depth += kDepthStep;
    return z;
}
} // namespace Puppet
