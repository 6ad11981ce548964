/*
 * Holds, copies and reads one keyed placement; the stream version decides whether its reflect
 * flags are read or keep their initial values.
 */
#include "Scripts/CharacterModel/Runtime/AffineFrame.h"

#include "Scripts/CharacterModel/Runtime/PuppetReader.h"

namespace Puppet
{
namespace
{
constexpr int32_t kFirstVersionWithReflection = 10;
}

void AffineFrame::Reflect(calvex::ClassBuilder<AffineFrame>& r)
{
    using calvex::FA::Public;
    r.Field("originX", &AffineFrame::originX, Public);
    r.Field("originY", &AffineFrame::originY, Public);
    r.Field("scaleX", &AffineFrame::scaleX, Public);
    r.Field("scaleY", &AffineFrame::scaleY, Public);
    r.Field("angle", &AffineFrame::angle, Public);
    r.Field("reflectX", &AffineFrame::reflectX, Public);
    r.Field("reflectY", &AffineFrame::reflectY, Public);
    r.Method(".ctor", &AffineFrame::Ctor);
}

// Copies values into the existing object, so a state's blended frame never becomes the keyed frame
// itself and later blends cannot alter the key.
void AffineFrame::CopyFrom(const AffineFrame& other)
{
    originX = other.originX;
    originY = other.originY;
    scaleX = other.scaleX;
    scaleY = other.scaleY;
    angle = other.angle;
    reflectX = other.reflectX;
    reflectY = other.reflectY;
}

void AffineFrame::Ctor()
{
    // Only the scales differ from zero in the identity; the other fields rely on starting as zero
    // and false.
    scaleX = 1.0f;
    scaleY = 1.0f;
}

void AffineFrame::Read(const calvex::Ref<PuppetReader>& reader)
{
    originX = reader->ReadFloat();
    originY = reader->ReadFloat();
    scaleX = reader->ReadFloat();
    scaleY = reader->ReadFloat();
    angle = reader->ReadFloat();
    // Older streams hold no flags, and reading them anyway would consume bytes of the next record.
    if (reader->get_FormatVersion() >= kFirstVersionWithReflection)
    {
        reflectX = reader->ReadFlag();
        reflectY = reader->ReadFlag();
    }
}
} // namespace Puppet
