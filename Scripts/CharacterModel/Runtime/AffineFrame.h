#pragma once

#include "Scripts/CharacterModel/Runtime/StreamRecord.h"

// One keyed placement of an affine deformer: origin, scale, rotation in
// degrees and reflection. A new frame is the identity: origin (0, 0),
// scale (1, 1), angle 0, no reflection.
namespace Puppet
{
class AffineFrame : public StreamRecord
{
    CALVEX_CLASS(AffineFrame, StreamRecord);

public:
    float originX;
    float originY;
    float scaleX;
    float scaleY;
    float angle;
    bool reflectX;
    bool reflectY;

    void Ctor();
    // All seven fields, the reflect flags too.
    void CopyFrom(const AffineFrame& other);
    // Five floats; from version 10 two flags, reflect x and reflect y.
    void Read(const calvex::Ref<PuppetReader>& reader) override;
};
} // namespace Puppet
