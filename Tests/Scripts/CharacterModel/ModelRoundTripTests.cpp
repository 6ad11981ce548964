/*
 * Builds one data set in memory, encodes it with the writer tools, reads it back through the
 * runtime classes and compares the two field by field. EveryRecord supplies the written side, and
 * the ModelRoundTrip helpers walk both trees from the model down to single frames and point lists.
 * The format version travels with the written data, because the expected values change at versions
 * 8, 10 and 11: a field that a version does not carry must come back at its default. Comparisons
 * are exact, floats included. The second test skips the model and passes one part record straight
 * to a reader.
 */
#include "Tests/Scripts/CharacterModel/ModelFileFixture.h"

#include "Scripts/CharacterModel/CharacterTexts.h"
#include "Scripts/CharacterModel/Runtime/AffineDeformer.h"
#include "Scripts/CharacterModel/Runtime/GridDeformer.h"
#include "Scripts/CharacterModel/Runtime/LegacyPart.h"
#include "Scripts/CharacterModel/Runtime/MeshDrawable.h"
#include "Tools/CharacterModelWriter/ModelEncoder.h"
#include "Tools/CharacterModelWriter/RecordEncoder.h"

#include <string>
#include <vector>

namespace
{
using calvex::Array;
using calvex::Ref;
namespace W = PuppetWriter;

// Takes each key count from the key list itself, so the two cannot disagree. The order of the axes
// is kept, and ExpectKeys compares them by position.
W::KeyGrid Keys(std::vector<std::pair<std::string, std::vector<float>>> axes)
{
    W::KeyGrid grid;
    for (auto& [parameter, keys] : axes)
        grid.axes.push_back({parameter, int32_t(keys.size()), keys});
    return grid;
}

// One of every record kind with no field at its default: two parameters, a part of an affine deformer
// on two axes (four frames, the last reflected), a grid under it and two meshes, one on the grid with
// options and a clip list of two names, one on the root without options; a hidden second part.
W::PuppetData EveryRecord(uint8_t version)
{
    W::PuppetData data;
    data.version = version;
    data.canvasWidth = 640;
    data.canvasHeight = 320;
    data.parameters = {{"Turn", -30, 30, 5}, {"Open", 0, 1, 1}};
    W::Deformer affine;
    // The kind is left unset here, unlike the grid below; ExpectDeformer expects this record to
    // come back as an AffineDeformer.
    affine.id = "Body";
    affine.target = Puppet::kRootDeformerName;
    // Two keys on each of two axes make 2 x 2 = 4 combinations, so the frames and the opacities
    // below need four entries each.
    affine.keys = Keys({{"Turn", {-30, 30}}, {"Open", {0, 1}}});
    // Every frame differs, so a swapped or repeated frame shows up. For i = 3 the frame has origin
    // (13, 17), scale (1.5, 0.5), angle 45 and both reflections set.
    for (int i = 0; i < 4; ++i)
        affine.frames.push_back({float(10 + i), float(20 - i), 1.5f, 0.5f, float(15 * i), i == 3, i == 3});
    affine.opacities = {1, 0.75f, 0.5f, 0.25f};
    W::Deformer grid;
    grid.kind = W::DeformerKind::Grid;
    grid.id = "Chest";
    grid.target = "Body";
    // One row and two columns of cells have (1 + 1) x (2 + 1) = 6 corner points, hence 12 floats
    // in each point list below.
    grid.rows = 1;
    grid.columns = 2;
    grid.keys = Keys({{"Open", {0, 0.5f, 1}}});
    // One point list for each of the three keys. Only the y of the third point changes, taking the
    // values 0, 1 and 2, which tells the lists apart.
    for (int i = 0; i < 3; ++i)
        grid.points.push_back({0, 0, 1, 0, 2, float(i), 0, 1, 1, 1, 2, 1});
    grid.opacities = {0.2f, 0.4f, 0.6f};
    W::MeshDrawable clipped;
    clipped.id = "Pupil";
    clipped.target = "Chest";
    clipped.keys = Keys({{"Open", {0, 1}}});
    clipped.baseOrder = 510;
    // The two keys on one axis call for two entries in each of the orders, the opacities and the
    // point lists.
    clipped.orders = {505, 515};
    clipped.opacities = {0, 1};
    // "White" is the other mesh of this part, while "Lid" names no drawable in the data; the load
    // is still expected to raise nothing.
    clipped.clip = {"White", "Lid"};
    clipped.texture = 2;
    // The counts must agree with the lists: 4 points give 8 floats per key and 8 uvs, 2 triangles
    // give 6 indices, and the highest index, 3, stays below the point count.
    clipped.pointCount = 4;
    clipped.triangleCount = 2;
    clipped.indices = {0, 1, 2, 1, 3, 2};
    clipped.points = {{0, 0, 1, 0, 0, 1, 1, 1}, {0, 0, 2, 0, 0, 2, 2, 2}};
    clipped.uvs = {0, 0, 1, 0, 0, 1, 1, 1};
    // 0x23 has bit 0 set, so the option number is present; bits 1 to 4 give blend 1, and bit 5
    // turns culling off.
    clipped.optionBits = 0x23;
    clipped.optionNumber = 9;
    // Starts as a copy, so the base order, texture, counts, indices and uvs stay as above.
    // Everything that depends on the keys has to be replaced along with them.
    W::MeshDrawable plain = clipped;
    plain.id = "White";
    plain.target = Puppet::kRootDeformerName;
    // Without axes there is a single combination, so the orders, the opacities and the point lists
    // each shrink to one entry.
    plain.keys = {};
    plain.orders = {-700};
    plain.opacities = {0.5f};
    plain.points = {{5, 5, 6, 5, 5, 6, 6, 6}};
    plain.clip = {};
    plain.optionBits = 0x0A; // blend 5, culling on, no number
    plain.optionNumber = -1;
    W::PuppetPart base;
    base.id = "Base";
    // The legacy test picks records by position: deformer 1 has to stay the grid and drawable 0
    // the mesh "Pupil".
    base.deformers = {affine, grid};
    base.drawables = {clipped, plain};
    // This part has no deformers and no drawables, so the empty lists are covered too.
    W::PuppetPart hidden;
    hidden.id = "Hidden";
    hidden.visible = false;
    hidden.secondFlag = true;
    data.parts = {base, hidden};
    return data;
}

// A null id turns into a text that matches no id in the data, so a missing id fails as an ordinary
// mismatch instead of being dereferenced.
std::string Text(const Ref<Puppet::PuppetId>& id)
{
    return id.IsNull() ? "(null)" : id->text->ToUtf8();
}

// A null array and an empty one both give an empty vector. The checks for fields absent from older
// versions rely on this, as they accept either.
template <typename T> std::vector<T> Values(const Ref<Array<T>>& array)
{
    std::vector<T> values;
    for (uint32_t i = 0; !array.IsNull() && i < array->Length(); ++i)
        values.push_back((*array)[i]);
    return values;
}

// The ASSERT checks in these helpers leave only the helper that failed; its caller carries on, so
// one run can report several differences. Lengths are asserted before any element is indexed.
class ModelRoundTrip : public ModelFileFixture
{
protected:
    void ExpectKeys(const Ref<Puppet::KeyGrid>& read, const W::KeyGrid& written)
    {
        // The key grid has to exist even when it has no axes, as for the mesh "White".
        ASSERT_FALSE(read.IsNull());
        ASSERT_EQ(read->axes->Length(), written.axes.size());
        for (size_t i = 0; i < written.axes.size(); ++i)
        {
            const Puppet::KeyAxis& axis = *(*read->axes)[uint32_t(i)];
            EXPECT_EQ(Text(axis.parameter), written.axes[i].parameter);
            EXPECT_EQ(axis.keyCount, written.axes[i].keyCount);
            EXPECT_EQ(Values(axis.keys), written.axes[i].keys);
        }
    }

    // Compares one point list per key combination; the index printed on a failure is that of the
    // combination.
    void ExpectPointArrays(const Ref<Array<Ref<Array<float>>>>& read,
                           const std::vector<std::vector<float>>& written)
    {
        ASSERT_EQ(read->Length(), written.size());
        for (size_t i = 0; i < written.size(); ++i)
            EXPECT_EQ(Values((*read)[uint32_t(i)]), written[i]) << i;
    }

    void ExpectDeformer(const Ref<Puppet::Deformer>& read, const W::Deformer& written, int version)
    {
        EXPECT_EQ(Text(read->id), written.id);
        EXPECT_EQ(Text(read->targetId), written.target);
        // Opacities are expected from version 10 on; at versions 7 to 9 the list must be empty or
        // null.
        EXPECT_EQ(Values(read->opacities), version >= 10 ? written.opacities : std::vector<float>{});
        if (written.kind == W::DeformerKind::Affine)
        {
            // The type is asserted first because the static_cast below does no check of its own.
            ASSERT_TRUE(calvex::IsInstanceOf(read.Get(), calvex::ClassOf<Puppet::AffineDeformer>()));
            const auto& affine = static_cast<const Puppet::AffineDeformer&>(*read);
            ExpectKeys(affine.keyGrid, written.keys);
            ASSERT_EQ(affine.frames->Length(), written.frames.size());
            for (size_t i = 0; i < written.frames.size(); ++i)
            {
                const Puppet::AffineFrame& frame = *(*affine.frames)[uint32_t(i)];
                const W::AffineFrame& want = written.frames[i];
                EXPECT_EQ(frame.originX, want.originX);
                EXPECT_EQ(frame.originY, want.originY);
                EXPECT_EQ(frame.scaleX, want.scaleX);
                EXPECT_EQ(frame.scaleY, want.scaleY);
                EXPECT_EQ(frame.angle, want.angle);
                // Before version 10 a frame carries no reflection: both stay at their default.
                EXPECT_EQ(frame.reflectX, version >= 10 && want.reflectX);
                EXPECT_EQ(frame.reflectY, version >= 10 && want.reflectY);
            }
            return;
        }
        ASSERT_TRUE(calvex::IsInstanceOf(read.Get(), calvex::ClassOf<Puppet::GridDeformer>()));
        const auto& grid = static_cast<const Puppet::GridDeformer&>(*read);
        EXPECT_EQ(grid.rows, written.rows);
        EXPECT_EQ(grid.columns, written.columns);
        ExpectKeys(grid.keyGrid, written.keys);
        ExpectPointArrays(grid.grids, written.points);
    }

    void ExpectDrawable(const Ref<Puppet::Drawable>& read, const W::MeshDrawable& written, int version)
    {
        ASSERT_TRUE(calvex::IsInstanceOf(read.Get(), calvex::ClassOf<Puppet::MeshDrawable>()));
        const auto& mesh = static_cast<const Puppet::MeshDrawable&>(*read);
        EXPECT_EQ(Text(mesh.id), written.id);
        EXPECT_EQ(Text(mesh.targetId), written.target);
        ExpectKeys(mesh.keyGrid, written.keys);
        EXPECT_EQ(mesh.baseOrder, written.baseOrder);
        EXPECT_EQ(Values(mesh.orders), written.orders);
        EXPECT_EQ(Values(mesh.opacities), written.opacities);
        std::vector<std::string> clip;
        for (uint32_t i = 0; !mesh.clipIds.IsNull() && i < mesh.clipIds->Length(); ++i)
            clip.push_back(Text((*mesh.clipIds)[i]));
        EXPECT_EQ(clip, version >= 11 ? written.clip : std::vector<std::string>{});
        EXPECT_EQ(mesh.textureNumber, written.texture);
        EXPECT_EQ(mesh.pointCount, written.pointCount);
        EXPECT_EQ(mesh.triangleCount, written.triangleCount);
        // The writer's indices are narrowed to 16 bits to match the element type of the loaded
        // mesh, since vectors of different types do not compare.
        const std::vector<uint16_t> indices(written.indices.begin(), written.indices.end());
        EXPECT_EQ(Values(mesh.indices), indices);
        ExpectPointArrays(mesh.pointsPerKey, written.points);
        EXPECT_EQ(Values(mesh.uvs), written.uvs);
        // Before version 8 a mesh has no option int: blend 0, culling on, no number.
        const int32_t bits = version >= 8 ? written.optionBits : 0;
        EXPECT_EQ(mesh.optionBits, bits);
        // From version 8 on, 0x23 gives (0x23 >> 1) & 15 = 1, culling off and number 9, while 0x0A
        // gives 5, culling on and -1. These lines repeat the decoding separately from the reader.
        EXPECT_EQ(mesh.blendMode, (bits >> 1) & 15);
        EXPECT_EQ(mesh.culling, (bits & 0x20) == 0);
        EXPECT_EQ(mesh.optionNumber, (bits & 1) ? written.optionNumber : -1);
    }

    void ExpectData(const Puppet::PuppetData& read, const W::PuppetData& written)
    {
        EXPECT_EQ(read.canvasWidth, written.canvasWidth);
        EXPECT_EQ(read.canvasHeight, written.canvasHeight);
        const auto& specs = read.parameterSpecs->specs;
        ASSERT_EQ(specs->Length(), written.parameters.size());
        for (size_t i = 0; i < written.parameters.size(); ++i)
        {
            const Puppet::ParameterSpec& definition = *(*specs)[uint32_t(i)];
            EXPECT_EQ(Text(definition.id), written.parameters[i].id);
            EXPECT_EQ(definition.minimum, written.parameters[i].minimum);
            EXPECT_EQ(definition.maximum, written.parameters[i].maximum);
            EXPECT_EQ(definition.defaultValue, written.parameters[i].defaultValue);
        }
        ASSERT_EQ(read.parts->Length(), written.parts.size());
        for (size_t p = 0; p < written.parts.size(); ++p)
        {
            const Puppet::PuppetPart& part = *(*read.parts)[uint32_t(p)];
            const W::PuppetPart& want = written.parts[p];
            EXPECT_EQ(Text(part.id), want.id);
            EXPECT_EQ(part.visible, want.visible);
            EXPECT_EQ(part.secondFlag, want.secondFlag);
            ASSERT_EQ(part.deformers->Length(), want.deformers.size());
            // The version comes from the written data, so the expectations follow the version that
            // was encoded.
            for (size_t i = 0; i < want.deformers.size(); ++i)
                ExpectDeformer((*part.deformers)[uint32_t(i)], want.deformers[i], written.version);
            ASSERT_EQ(part.drawables->Length(), want.drawables.size());
            for (size_t i = 0; i < want.drawables.size(); ++i)
                ExpectDrawable((*part.drawables)[uint32_t(i)], want.drawables[i], written.version);
        }
    }
};

TEST_F(ModelRoundTrip, EveryRecordReadsBackAsWrittenAtVersions7To11)
{
    for (uint8_t version = 7; version <= 11; ++version)
    {
        // The cast makes the trace print a number; a uint8_t would be streamed as a character.
        SCOPED_TRACE(int(version));
        const W::PuppetData written = EveryRecord(version);
        // A new model for each version keeps values of an earlier load from satisfying the checks.
        Ref<Puppet::PuppetModel> model = calvex::New<Puppet::PuppetModel>();
        ASSERT_EQ(Load(model, W::EncodeModel(written)), "<nothing raised>");
        ASSERT_FALSE(model->data.IsNull());
        EXPECT_EQ(model->errorFlags, 0);
        ExpectData(*model->data, written);
    }
}

// The older part record is read as a record of its own (a model's part list refuses it).
TEST_F(ModelRoundTrip, TheLegacyPartReadsBackAsWritten)
{
    // The data is built once, as the encoder below takes the version as an argument of its own.
    const W::PuppetData every = EveryRecord(11);
    W::PuppetPart legacy = every.parts[0];
    // The flag is the only difference from the ordinary part; with it the reader is expected to
    // produce a LegacyPart.
    legacy.legacy = true;
    // These are the two ends of the version range covered above, so the grid is checked both
    // without and with its opacities.
    for (int version : {7, 11})
    {
        SCOPED_TRACE(version);
        W::ModelEncoder out;
        W::RecordEncoder(out, version).Part(legacy);
        Ref<Puppet::PuppetReader> reader = Reader(out.Bytes(), version);
        Ref<calvex::MObject> object;
        EXPECT_EQ(Raised([&] { object = reader->ReadObject(); }), "<nothing raised>");
        ASSERT_TRUE(calvex::IsInstanceOf(object.Get(), calvex::ClassOf<Puppet::LegacyPart>()));
        const auto& part = static_cast<const Puppet::LegacyPart&>(*object);
        EXPECT_EQ(Text(part.id), "Base");
        ASSERT_EQ(part.deformers->Length(), 2u);
        ASSERT_EQ(part.drawables->Length(), 2u);
        ExpectDeformer((*part.deformers)[1], legacy.deformers[1], version);
        // The mesh has read its fields; its 16-bit indices come once a load has validated it.
        const auto& mesh = static_cast<const Puppet::MeshDrawable&>(*(*part.drawables)[0]);
        EXPECT_EQ(Text(mesh.id), "Pupil");
        // These are compared without narrowing, in the writer's own index type.
        EXPECT_EQ(Values(mesh.fileIndices), legacy.drawables[0].indices);
        // Nothing may be left over: a field skipped at the end of the record would leave bytes
        // behind even if all the values above matched.
        EXPECT_EQ(reader->Remaining(), 0);
    }
}
} // namespace
