/*
 * Registers a parameter declaration with the runtime and fills it from a model stream.
 */
#include "Scripts/CharacterModel/Runtime/ParameterSpec.h"

#include "Scripts/CharacterModel/Runtime/PuppetReader.h"

namespace Puppet
{
void ParameterSpec::Reflect(calvex::ClassBuilder<ParameterSpec>& r)
{
    using calvex::FA::Public;
    r.Field("minimum", &ParameterSpec::minimum, Public);
    r.Field("maximum", &ParameterSpec::maximum, Public);
    r.Field("defaultValue", &ParameterSpec::defaultValue, Public);
    r.Field("id", &ParameterSpec::id, Public);
    r.Method("GetMinimum", &ParameterSpec::GetMinimum);
    r.Method("GetMaximum", &ParameterSpec::GetMaximum);
    r.Method("GetDefault", &ParameterSpec::GetDefault);
    r.Method("GetParameterId", &ParameterSpec::GetParameterId);
}

void ParameterSpec::Read(const calvex::Ref<PuppetReader>& reader)
{
    // Each call takes the next item from the reader, so these four lines must keep the stream's
    // order; swapping two floats would exchange their meaning without an error.
    minimum = reader->ReadFloat();
    maximum = reader->ReadFloat();
    defaultValue = reader->ReadFloat();
    id = reader->ReadObjectOf<ParameterId>();
}
} // namespace Puppet
