#include "Scripts/CharacterModel/Runtime/AffineDeformer.h"

#include "Scripts/CharacterModel/Runtime/PuppetReader.h"

namespace Puppet
{
void AffineDeformer::Reflect(calvex::ClassBuilder<AffineDeformer>& r)
{
    using calvex::FA::Public;
    r.Field("keyGrid", &AffineDeformer::keyGrid, Public);
    r.Field("frames", &AffineDeformer::frames, Public);
}

void AffineDeformer::Read(const calvex::Ref<PuppetReader>& reader)
{
    ReadHeader(*reader);
    keyGrid = reader->ReadObjectOf<KeyGrid>();
    frames = reader->ReadListOf<AffineFrame>();
    ReadOpacities(*reader);
}
} // namespace Puppet
