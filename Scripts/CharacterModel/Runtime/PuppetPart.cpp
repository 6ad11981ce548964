#include "Scripts/CharacterModel/Runtime/PuppetPart.h"

#include "Scripts/CharacterModel/Runtime/PuppetReader.h"

namespace Puppet
{
void PuppetPart::Reflect(calvex::ClassBuilder<PuppetPart>& r)
{
    using calvex::FA::Public;
    r.Field("visible", &PuppetPart::visible, Public);
    r.Field("secondFlag", &PuppetPart::secondFlag, Public);
    r.Field("id", &PuppetPart::id, Public);
    r.Field("deformers", &PuppetPart::deformers, Public);
    r.Field("drawables", &PuppetPart::drawables, Public);
    r.Method(".ctor", &PuppetPart::Ctor);
}

void PuppetPart::Ctor()
{
    visible = true;
}

void PuppetPart::Read(const calvex::Ref<PuppetReader>& reader)
{
    secondFlag = reader->ReadBit();
    visible = reader->ReadBit();
    id = reader->ReadObjectOf<PartId>();
    deformers = reader->ReadListOf<Deformer>();
    drawables = reader->ReadListOf<Drawable>();
}
} // namespace Puppet
