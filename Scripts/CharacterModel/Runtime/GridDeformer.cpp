#include "Scripts/CharacterModel/Runtime/GridDeformer.h"

#include "Scripts/CharacterModel/Runtime/PuppetReader.h"

namespace Puppet
{
void GridDeformer::Reflect(calvex::ClassBuilder<GridDeformer>& r)
{
    using calvex::FA::Public;
    r.Field("rows", &GridDeformer::rows, Public);
    r.Field("columns", &GridDeformer::columns, Public);
    r.Field("keyGrid", &GridDeformer::keyGrid, Public);
    r.Field("grids", &GridDeformer::grids, Public);
}

void GridDeformer::Read(const calvex::Ref<PuppetReader>& reader)
{
    ReadHeader(*reader);
    rows = reader->ReadInt();
    columns = reader->ReadInt();
    keyGrid = reader->ReadObjectOf<KeyGrid>();
    grids = reader->ReadListOf<calvex::Array<float>>();
    ReadOpacities(*reader);
}
} // namespace Puppet
