/*
 * Looks a part up in a model by name and turns its visibility on. Init can be run again for
 * another model and then overwrites both indexes.
 */
#include "Scripts/CharacterModel/Framework/PosePart.h"

#include "Scripts/CharacterModel/CharacterTexts.h"
#include "Scripts/CharacterModel/Runtime/PuppetId.h"
#include "Scripts/CharacterModel/Runtime/PuppetModel.h"

#include <string>

namespace Puppet
{
void PosePart::Reflect(calvex::ClassBuilder<PosePart>& r)
{
    using calvex::FA::Public;
    r.Field("id", &PosePart::id, Public);
    r.Field("paramIndex", &PosePart::paramIndex, Public);
    r.Field("partsIndex", &PosePart::partsIndex, Public);
    r.Field("link", &PosePart::link, Public);
    r.Method(".ctor", &PosePart::Ctor);
    r.Method("Init", &PosePart::Init);
}

void PosePart::Ctor(const calvex::Ref<calvex::String>& partId)
{
    id = partId;
    paramIndex = -1;
    partsIndex = -1;
}

void PosePart::Init(const calvex::Ref<PuppetModel>& model)
{
    // The id is held as UTF-16, so the prefix is converted before the two are joined.
    const std::u16string visibility = calvex::Utf8ToUtf16(kPoseVisibilityPrefix) + std::u16string(id->View());
    paramIndex = model->GetParamIndex(calvex::NewString(std::u16string_view(visibility)));
    partsIndex = model->GetPartIndex(PartId::Get(id));
    // Runs even when the part itself was not found.
    model->SetParamFloat(paramIndex, 1.0f);
}
} // namespace Puppet
