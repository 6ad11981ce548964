/*
 * Serialises a PuppetData tree depth first: the data record writes its parameters and parts, a
 * part its deformers and drawables, and those their key grids and point arrays. The methods share
 * one ModelEncoder, out_, and write straight into it, so the order of calls is the field order of
 * the stream. Each object or list that is begun has to be ended before its parent goes on.
 * EncodeModel wraps the tree in the header and, for newer versions, the end marker.
 */
#include "Tools/CharacterModelWriter/RecordEncoder.h"

namespace PuppetWriter
{
// The product of the axes' key counts: axes of 3 and 2 keys give 6, no axes give 1, and an axis
// with no keys makes the whole product 0.
int64_t KeyGrid::CombinationCount() const
{
    int64_t count = 1;
    for (const KeyAxis& axis : axes)
        count *= axis.keyCount;
    return count;
}

int32_t RecordEncoder::Data(const PuppetData& data)
{
    out_.BeginObject(kTagPuppetData);
    out_.BeginObject(kTagParameterSpecList);
    ParameterList(data.parameters);
    out_.EndObject();
    // A list's length goes out before its elements, so exactly that many must follow. EndObject
    // closes lists as well as tagged objects.
    out_.BeginList(uint32_t(data.parts.size()));
    for (const PuppetPart& part : data.parts)
        Part(part);
    out_.EndObject();
    out_.Int(data.canvasWidth);
    out_.Int(data.canvasHeight);
    return out_.EndObject();
}

void RecordEncoder::ParameterList(const std::vector<ParameterSpec>& definitions)
{
    out_.BeginList(uint32_t(definitions.size()));
    for (const ParameterSpec& definition : definitions)
        Parameter(definition);
    out_.EndObject();
}

int32_t RecordEncoder::Parameter(const ParameterSpec& definition)
{
    out_.BeginObject(kTagParameterSpec);
    out_.Float(definition.minimum);
    out_.Float(definition.maximum);
    out_.Float(definition.defaultValue);
    out_.Identifier(IdKind::Parameter, definition.id);
    return out_.EndObject();
}

// The two layouts differ in more than the tag: a legacy part has no flags byte and puts its
// drawables before its deformers, while the newer one puts deformers first.
int32_t RecordEncoder::Part(const PuppetPart& part)
{
    if (part.legacy)
    {
        out_.BeginObject(kTagLegacyPart);
        out_.Identifier(IdKind::Part, part.id);
        Drawables(part.drawables);
        Deformers(part.deformers);
        return out_.EndObject();
    }
    // Visible alone gives 0x40, both flags give 0xC0, and neither gives 0, which is still written.
    out_.BeginObject(kTagPuppetPart);
    // The flags are the two high bits of one byte: the second flag first, then visibility.
    out_.Byte(uint8_t((part.secondFlag ? 0x80 : 0) | (part.visible ? 0x40 : 0)));
    out_.Identifier(IdKind::Part, part.id);
    Deformers(part.deformers);
    Drawables(part.drawables);
    return out_.EndObject();
}

// The parameter type is spelled struct Deformer because inside this class the plain name finds the
// method Deformer, which hides the type.
void RecordEncoder::Deformers(const std::vector<struct Deformer>& deformers)
{
    out_.BeginList(uint32_t(deformers.size()));
    for (const struct Deformer& deformer : deformers)
        Deformer(deformer);
    out_.EndObject();
}

void RecordEncoder::Drawables(const std::vector<MeshDrawable>& drawables)
{
    out_.BeginList(uint32_t(drawables.size()));
    for (const MeshDrawable& drawable : drawables)
        Drawable(drawable);
    out_.EndObject();
}

int32_t RecordEncoder::Keys(const KeyGrid& keys)
{
    out_.BeginObject(kTagKeyGrid);
    out_.BeginList(uint32_t(keys.axes.size()));
    for (const KeyAxis& axis : keys.axes)
        Axis(axis);
    // The first end closes the axis list, the second the grid around it; the grid's index is the
    // one returned.
    out_.EndObject();
    return out_.EndObject();
}

int32_t RecordEncoder::Axis(const KeyAxis& axis)
{
    out_.BeginObject(kTagKeyAxis);
    out_.Identifier(IdKind::Parameter, axis.parameter);
    out_.Int(axis.keyCount);
    out_.FloatArrayObject(axis.keys);
    return out_.EndObject();
}

void RecordEncoder::DeformerHeader(const struct Deformer& deformer)
{
    out_.Identifier(IdKind::Deformer, deformer.id);
    out_.Identifier(IdKind::Deformer, deformer.target);
}

void RecordEncoder::DeformerOpacities(const struct Deformer& deformer)
{
    if (version_ >= 10)
        out_.FloatArray(deformer.opacities);
}

// The two kinds differ in their middle fields: a grid deformer puts rows and columns ahead of its
// keys. The object stays open past the branches so that both kinds end with the opacities, where
// the version has them.
int32_t RecordEncoder::Deformer(const struct Deformer& deformer)
{
    if (deformer.kind == DeformerKind::Affine)
    {
        out_.BeginObject(kTagAffineDeformer);
        DeformerHeader(deformer);
        Keys(deformer.keys);
        out_.BeginList(uint32_t(deformer.frames.size()));
        for (const AffineFrame& frame : deformer.frames)
            Frame(frame);
        out_.EndObject();
    }
    else
    {
        out_.BeginObject(kTagGridDeformer);
        DeformerHeader(deformer);
        out_.Int(deformer.rows);
        out_.Int(deformer.columns);
        Keys(deformer.keys);
        PointArrays(deformer.points);
    }
    DeformerOpacities(deformer);
    return out_.EndObject();
}

void RecordEncoder::PointArrays(const std::vector<std::vector<float>>& arrays)
{
    out_.BeginList(uint32_t(arrays.size()));
    for (const std::vector<float>& points : arrays)
        out_.FloatArrayObject(points);
    out_.EndObject();
}

int32_t RecordEncoder::Frame(const AffineFrame& frame)
{
    out_.BeginObject(kTagAffineFrame);
    out_.Float(frame.originX);
    out_.Float(frame.originY);
    out_.Float(frame.scaleX);
    out_.Float(frame.scaleY);
    out_.Float(frame.angle);
    if (version_ >= 10)
    {
        out_.Flag(frame.reflectX);
        out_.Flag(frame.reflectY);
    }
    return out_.EndObject();
}

void RecordEncoder::DrawableHeader(const MeshDrawable& drawable)
{
    out_.Identifier(IdKind::Drawable, drawable.id);
    out_.Identifier(IdKind::Deformer, drawable.target);
    Keys(drawable.keys);
    out_.Int(drawable.baseOrder);
    out_.IntArray(drawable.orders);
    out_.FloatArray(drawable.opacities);
    if (version_ < 11)
        return;
    // From version 11 the clip field is present even when there is nothing to clip: an empty list
    // becomes a null object, and the return keeps an identifier from following it.
    if (drawable.clip.empty())
    {
        out_.Null();
        return;
    }
    // The names become one comma-separated identifier, not a list: "a" and "b" are written as
    // "a,b".
    std::string joined;
    for (const std::string& name : drawable.clip)
        joined += (joined.empty() ? "" : ",") + name;
    out_.Identifier(IdKind::Drawable, joined);
}

int32_t RecordEncoder::Drawable(const MeshDrawable& drawable)
{
    out_.BeginObject(kTagMeshDrawable);
    DrawableHeader(drawable);
    out_.Int(drawable.texture);
    out_.Int(drawable.pointCount);
    out_.Int(drawable.triangleCount);
    out_.IntArrayObject(drawable.indices);
    PointArrays(drawable.points);
    out_.FloatArrayObject(drawable.uvs);
    if (version_ >= 8)
    {
        out_.Int(drawable.optionBits);
        // The number is present only when bit 0 is set, so option bits 3 are followed by it and
        // option bits 2 are not.
        if (drawable.optionBits & 1)
            out_.Int(drawable.optionNumber);
    }
    return out_.EndObject();
}

// The header and the record encoder get the same version, which keeps the fields that are written
// in step with the version the file declares. The bytes are taken last, once the end marker is in.
std::vector<uint8_t> EncodeModel(const PuppetData& data)
{
    ModelEncoder encoder;
    encoder.Header(data.version);
    RecordEncoder(encoder, data.version).Data(data);
    if (data.version >= 8)
        encoder.EndMarker();
    return encoder.TakeBytes();
}
} // namespace PuppetWriter
