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

void QueuedDrawContext::AssignDepth(const calvex::Ref<OrvelEngine::Mesh::Vector3s>& vertices)
{
    for (uint32_t i = 0; i < vertices->Length(); ++i)
        (*vertices)[i].z = depth;
    depth += kDepthStep;
}
} // namespace Puppet
