#include "Scripts/CharacterModel/Runtime/Deformer.h"

#include "Scripts/CharacterModel/Runtime/PuppetReader.h"

namespace Puppet
{
namespace
{
constexpr int32_t kFirstVersionWithOpacities = 10;
}

void Deformer::Reflect(calvex::ClassBuilder<Deformer>& r)
{
    using calvex::FA::Public;
    r.Field("id", &Deformer::id, Public);
    r.Field("targetId", &Deformer::targetId, Public);
    r.Field("visible", &Deformer::visible, Public);
    r.Field("opacities", &Deformer::opacities, Public);
    r.Method(".ctor", &Deformer::Ctor);
}

void Deformer::Ctor()
{
    visible = true;
}

void Deformer::ReadHeader(PuppetReader& reader)
{
    id = reader.ReadObjectOf<DeformerId>();
    targetId = reader.ReadObjectOf<DeformerId>();
}

void Deformer::ReadOpacities(PuppetReader& reader)
{
    if (reader.get_FormatVersion() >= kFirstVersionWithOpacities)
        opacities = reader.ReadFloatArray();
}
} // namespace Puppet
