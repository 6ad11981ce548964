/*
 * Restores a part record from a reader: an identifier, then its drawables, then its deformers.
 */
#include "Scripts/CharacterModel/Runtime/LegacyPart.h"

#include "Scripts/CharacterModel/Runtime/PuppetReader.h"

namespace Puppet
{
void LegacyPart::Reflect(calvex::ClassBuilder<LegacyPart>& r)
{
    using calvex::FA::Public;
    r.Field("id", &LegacyPart::id, Public);
    r.Field("drawables", &LegacyPart::drawables, Public);
    r.Field("deformers", &LegacyPart::deformers, Public);
    r.Field("index", &LegacyPart::index, Public);
    r.Method(".ctor", &LegacyPart::Ctor);
}

void LegacyPart::Ctor()
{
    // The index is not read from the stream; -1 stands until something assigns it.
    index = -1;
}

void LegacyPart::Read(const calvex::Ref<PuppetReader>& reader)
{
    // Each call consumes the stream, so the order is part of the format.
    id = reader->ReadObjectOf<PartId>();
    drawables = reader->ReadListOf<Drawable>();
    deformers = reader->ReadListOf<Deformer>();
}
} // namespace Puppet
