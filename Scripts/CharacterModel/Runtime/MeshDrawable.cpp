#include "Scripts/CharacterModel/Runtime/MeshDrawable.h"

#include "Scripts/CharacterModel/CharacterTexts.h"
#include "Scripts/CharacterModel/Runtime/PuppetReader.h"

namespace Puppet
{
namespace
{
constexpr int32_t kFirstVersionWithOptions = 8;
constexpr int32_t kOptionNumberBit = 0x1;
constexpr int32_t kCullingOffBit = 0x20;
} // namespace

void MeshDrawable::Reflect(calvex::ClassBuilder<MeshDrawable>& r)
{
    using calvex::FA::Public;
    r.Field("textureNumber", &MeshDrawable::textureNumber, Public);
    r.Field("pointCount", &MeshDrawable::pointCount, Public);
    r.Field("triangleCount", &MeshDrawable::triangleCount, Public);
    r.Field("fileIndices", &MeshDrawable::fileIndices, Public);
    r.Field("indices", &MeshDrawable::indices, Public);
    r.Field("pointsPerKey", &MeshDrawable::pointsPerKey, Public);
    r.Field("uvs", &MeshDrawable::uvs, Public);
    r.Field("optionBits", &MeshDrawable::optionBits, Public);
    r.Field("blendMode", &MeshDrawable::blendMode, Public);
    r.Field("culling", &MeshDrawable::culling, Public);
    r.Field("optionNumber", &MeshDrawable::optionNumber, Public);
    r.Field("properties", &MeshDrawable::properties, Public);
    r.Field("textureMapping", &MeshDrawable::textureMapping, Public);
    r.Method(".ctor", &MeshDrawable::Ctor);
}

void MeshDrawable::Ctor()
{
    culling = true;
    optionNumber = -1;
    textureMapping = calvex::New<TextureMapping>();
}

void MeshDrawable::Read(const calvex::Ref<PuppetReader>& reader)
{
    ReadHeader(*reader);
    textureNumber = reader->ReadInt();
    pointCount = reader->ReadInt();
    triangleCount = reader->ReadInt();
    fileIndices = reader->ReadObjectOf<calvex::Array<int32_t>>();
    pointsPerKey = reader->ReadListOf<calvex::Array<float>>();
    uvs = reader->ReadObjectOf<calvex::Array<float>>();
    if (reader->get_FormatVersion() >= kFirstVersionWithOptions)
        ReadOptions(*reader);
}

void MeshDrawable::ReadOptions(PuppetReader& reader)
{
    optionBits = reader.ReadInt();
    if (optionBits == 0)
        return;
    if ((optionBits & kOptionNumberBit) != 0)
    {
        optionNumber = reader.ReadInt();
        if (properties.IsNull())
            properties = calvex::Hashtable::New();
        properties->Add(calvex::String::FromUtf8(kOptionNumberKey),
                        calvex::Boxed<int32_t>::New(optionNumber));
    }
    blendMode = (optionBits >> 1) & 15;
    if ((optionBits & kCullingOffBit) != 0)
        culling = false;
}

void MeshDrawable::Commit()
{
    Drawable::Commit();
    const int32_t count = triangleCount * 3;
    indices = calvex::Array<uint16_t>::New(count);
    for (int32_t i = 0; i < count; ++i)
        (*indices)[static_cast<uint32_t>(i)] =
            static_cast<uint16_t>((*fileIndices)[static_cast<uint32_t>(i)]);
}
} // namespace Puppet
