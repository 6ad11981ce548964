/*
 * Reads a part record from the model stream and makes the runtime state that starts from its
 * visible flag.
 */
#include "Scripts/CharacterModel/Runtime/PuppetPart.h"

#include "Scripts/CharacterModel/Runtime/PartState.h"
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
    r.Method("CreateState", &PuppetPart::CreateState);
}

void PuppetPart::Ctor()
{
    visible = true;
}

void PuppetPart::Read(const calvex::Ref<PuppetReader>& reader)
{
    // The calls follow the file's field order. Both flags share one byte, so swapping these two
    // lines would exchange their values.
    secondFlag = reader->ReadBit();
    visible = reader->ReadBit();
    id = reader->ReadObjectOf<PartId>();
    deformers = reader->ReadListOf<Deformer>();
    drawables = reader->ReadListOf<Drawable>();
}

calvex::Ref<PartState> PuppetPart::CreateState()
{
    calvex::Ref<PartState> state = calvex::New<PartState>(calvex::Ref<PuppetPart>(this));
    // The flag becomes an opacity once, when the state is made, and each call makes a separate
    // state.
    state->set_Opacity(visible ? 1.0f : 0.0f);
    return state;
}
} // namespace Puppet
