/*
 * Fills the root record of a model from the reader, after the constructor has given the canvas a
 * default size. The sizes are kept as integers, as they are read, and handed out as floats.
 */
#include "Scripts/CharacterModel/Runtime/PuppetData.h"

#include "Scripts/CharacterModel/Runtime/PuppetReader.h"

namespace Puppet
{
namespace
{
constexpr int32_t kDefaultCanvasSize = 400;
}

void PuppetData::Reflect(calvex::ClassBuilder<PuppetData>& r)
{
    using calvex::FA::Public;
    r.Field("parameterSpecs", &PuppetData::parameterSpecs, Public);
    r.Field("parts", &PuppetData::parts, Public);
    r.Field("canvasWidth", &PuppetData::canvasWidth, Public);
    r.Field("canvasHeight", &PuppetData::canvasHeight, Public);
    r.Method(".ctor", &PuppetData::Ctor);
    r.Property("CanvasWidth", &PuppetData::get_CanvasWidth);
    r.Property("CanvasHeight", &PuppetData::get_CanvasHeight);
}

void PuppetData::Ctor()
{
    canvasWidth = kDefaultCanvasSize;
    canvasHeight = kDefaultCanvasSize;
}

void PuppetData::Read(const calvex::Ref<PuppetReader>& reader)
{
    // The reader moves forward through one stream, so the order of these four reads is the
    // record's layout.
    parameterSpecs = reader->ReadObjectOf<ParameterSpecList>();
    parts = reader->ReadListOf<PuppetPart>();
    canvasWidth = reader->ReadInt();
    canvasHeight = reader->ReadInt();
}
} // namespace Puppet
