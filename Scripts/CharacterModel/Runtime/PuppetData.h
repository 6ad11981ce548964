#pragma once

#include "Scripts/CharacterModel/Runtime/ParameterSpecList.h"
#include "Scripts/CharacterModel/Runtime/PuppetPart.h"

#include <cstdint>

// The root record of a model file: the declared parameters, the parts, and
// the canvas size in model units (400 × 400 when a file leaves it out).
namespace Puppet
{
class PuppetData : public StreamRecord
{
    CALVEX_CLASS(PuppetData, StreamRecord);

public:
    calvex::Ref<ParameterSpecList> parameterSpecs;
    calvex::Ref<calvex::Array<calvex::Ref<PuppetPart>>> parts;
    int32_t canvasWidth;
    int32_t canvasHeight;

    void Ctor();
    // The parameter definitions, the list of parts, canvas width and height (ints).
    void Read(const calvex::Ref<PuppetReader>& reader) override;

    float get_CanvasWidth() const { return static_cast<float>(canvasWidth); }
    float get_CanvasHeight() const { return static_cast<float>(canvasHeight); }
};
} // namespace Puppet
