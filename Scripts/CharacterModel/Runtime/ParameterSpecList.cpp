/*
 * Registers the list of parameter declarations and loads it with a single read, which leaves the
 * decoding of each element to ParameterSpec.
 */
#include "Scripts/CharacterModel/Runtime/ParameterSpecList.h"

#include "Scripts/CharacterModel/Runtime/PuppetReader.h"

namespace Puppet
{
void ParameterSpecList::Reflect(calvex::ClassBuilder<ParameterSpecList>& r)
{
    r.Field("specs", &ParameterSpecList::specs, calvex::FA::Public);
    r.Method("GetSpecs", &ParameterSpecList::GetSpecs);
}

void ParameterSpecList::Read(const calvex::Ref<PuppetReader>& reader)
{
    specs = reader->ReadListOf<ParameterSpec>();
}
} // namespace Puppet
