#pragma once

#include "Tools/CharacterModelWriter/ModelEncoder.h"
#include "Tools/CharacterModelWriter/ModelRecords.h"

#include <cstdint>
#include <vector>

// Writes the writer's records into a model stream in the field order of a format version: the fields a
// version does not carry are left out (mesh options before 8, opacities and reflect flags before 10, clip
// lists before 11). Identifiers go through the encoder, so each is written once and referenced after.
namespace PuppetWriter
{
class RecordEncoder
{
public:
    RecordEncoder(ModelEncoder& encoder, int version) : out_(encoder), version_(version) {}

    // Each writes one whole object and answers its index.
    int32_t Data(const PuppetData& data);
    int32_t Parameter(const ParameterSpec& definition);
    int32_t Part(const PuppetPart& part);
    int32_t Keys(const KeyGrid& keys);
    int32_t Axis(const KeyAxis& axis);
    int32_t Deformer(const struct Deformer& deformer);
    int32_t Frame(const AffineFrame& frame);
    int32_t Drawable(const MeshDrawable& drawable);

private:
    void DeformerHeader(const struct Deformer& deformer);
    void DeformerOpacities(const struct Deformer& deformer);
    void DrawableHeader(const MeshDrawable& drawable);
    void ParameterList(const std::vector<ParameterSpec>& definitions);
    void Deformers(const std::vector<struct Deformer>& deformers);
    void Drawables(const std::vector<MeshDrawable>& drawables);
    void PointArrays(const std::vector<std::vector<float>>& arrays);

    ModelEncoder& out_;
    int version_;
};

// A whole file: header, the data record and, from version 8, the end marker.
std::vector<uint8_t> EncodeModel(const PuppetData& data);
} // namespace PuppetWriter
