/*
 * Walks a model from its root downwards and raises at the first fault, so a normal return means
 * that all checks passed. ValidateModel checks the parameters and then each part, which checks its
 * deformers and meshes; RecordCheck supplies the basic tests and the names for the message. Order
 * matters throughout: presence is tested before a dereference, the sign of a count before it is
 * widened to unsigned, and the key grid before the keyed arrays whose length it sets.
 */
#include "Scripts/CharacterModel/Runtime/ModelValidator.h"

#include "Scripts/CharacterModel/CharacterTexts.h"
#include "Scripts/CharacterModel/Runtime/AffineDeformer.h"
#include "Scripts/CharacterModel/Runtime/GridDeformer.h"
#include "Scripts/CharacterModel/Runtime/MeshDrawable.h"
#include "Scripts/CharacterModel/Runtime/ModelFormatException.h"
#include "Scripts/CharacterModel/Runtime/ModelLimits.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

using calvex::Array;
using calvex::Ref;

namespace Puppet
{
namespace
{
// The record being checked, as the messages name it: its class and, once
// known, its identifier's text.
class RecordCheck
{
public:
    // The identifier may be null, because callers build the check before they test that it is
    // present. The name in the message is then empty.
    RecordCheck(const char* record, const PuppetId* id)
        : m_Record(record), m_Name(id == nullptr || id->text.IsNull() ? std::string() : id->text->ToUtf8())
    {
    }

    // Does not return, which is why the tests below can go on to use a value right after their if.
    [[noreturn]] void Fail(const char* field, const std::string& problem) const
    {
        RaiseModelFormatError(kValidatorFormat, m_Record, m_Name.c_str(), field, problem.c_str());
    }

    // Hands back the object itself, so a caller dereferences only what has passed the test.
    template <class T> const T& Present(const Ref<T>& value, const char* field) const
    {
        if (value.IsNull())
            Fail(field, kMissingProblem);
        return *value;
    }

    void NotNegative(int32_t value, const char* field) const
    {
        if (value < 0)
            Fail(field, Printed(kNegativeProblem, value));
    }

    // Needed counts come from checked, non-negative ints, so they fit 64 bits unsigned.
    template <class T> void AtLeast(const Array<T>& array, uint64_t needed, const char* field) const
    {
        // Only a shortage is a fault; an array longer than needed passes.
        if (array.Length() < needed)
            Fail(field, Printed(kTooShortProblem, static_cast<unsigned long long>(array.Length()),
                                static_cast<unsigned long long>(needed)));
    }

    void Finite(float value, const char* field) const
    {
        if (!std::isfinite(value))
            Fail(field, kNotFiniteProblem);
    }

    void AllFinite(const Array<float>& values, const char* field) const
    {
        for (uint32_t i = 0; i < values.Length(); ++i)
            Finite(values[i], field);
    }

    // A required list whose elements must all be present.
    template <class T>
    const Array<Ref<T>>& PresentList(const Ref<Array<Ref<T>>>& list, const char* field) const
    {
        const Array<Ref<T>>& elements = Present(list, field);
        for (uint32_t i = 0; i < elements.Length(); ++i)
            Present(elements[i], field);
        return elements;
    }

    // Text beyond 159 characters is cut off by snprintf. The arguments must match the format's
    // conversions in number and type, hence the casts at the callers.
    template <class... A> static std::string Printed(const char* format, A... arguments)
    {
        char text[160];
        std::snprintf(text, sizeof(text), format, arguments...);
        return text;
    }

private:
    // Only the pointer is kept, so the text must outlive the check; callers pass string literals.
    // The name is copied.
    const char* m_Record;
    std::string m_Name;
};

// The key grid's axes, returning its combination count.
uint64_t CheckKeyGrid(const RecordCheck& owner, const Ref<KeyGrid>& keyGrid)
{
    const KeyGrid& grid = owner.Present(keyGrid, "keyGrid");
    const auto& axes = owner.PresentList(grid.axes, "keyGrid.axes");
    for (uint32_t i = 0; i < axes.Length(); ++i)
    {
        const KeyAxis& axis = *axes[i];
        owner.Present(axis.parameter, "keyGrid.axes.parameter");
        owner.NotNegative(axis.keyCount, "keyGrid.axes.keyCount");
        const Array<float>& keys = owner.Present(axis.keys, "keyGrid.axes.keys");
        // The key array may be longer than keyCount, but the test for finite values below covers
        // the surplus too.
        owner.AtLeast(keys, static_cast<uint64_t>(axis.keyCount), "keyGrid.axes.keys");
        owner.AllFinite(keys, "keyGrid.axes.keys");
    }
    // Asked only after the axes have passed, because callers use the result as the least length of
    // their keyed arrays.
    return static_cast<uint64_t>(grid.CombinationCount());
}

void CheckOpacities(const RecordCheck& check, const Array<float>& opacities, uint64_t combinations)
{
    check.AtLeast(opacities, combinations, "opacities");
    check.AllFinite(opacities, "opacities");
}

void CheckAffine(const RecordCheck& check, const AffineDeformer& deformer, uint64_t combinations)
{
    const auto& frames = check.PresentList(deformer.frames, "frames");
    check.AtLeast(frames, combinations, "frames");
    for (uint32_t i = 0; i < frames.Length(); ++i)
    {
        const AffineFrame& frame = *frames[i];
        // Only infinities and NaN are refused; a scale of zero passes.
        for (float value : {frame.originX, frame.originY, frame.scaleX, frame.scaleY, frame.angle})
            check.Finite(value, "frames");
    }
}

void CheckGrid(const RecordCheck& check, const GridDeformer& deformer, uint64_t combinations)
{
    // Both signs must be tested before the product below: −1 columns would wrap to 0 after adding
    // one, giving 0 points, and the length tests on the grids would then pass.
    check.NotNegative(deformer.rows, "rows");
    check.NotNegative(deformer.columns, "columns");
    // A lattice has one more point than cells in each direction: 3 columns and 2 rows make 4 × 3 =
    // 12 points, or 24 floats. In 64 bits even the largest counts give 2^62, which does not
    // overflow.
    const uint64_t points = (uint64_t(deformer.columns) + 1) * (uint64_t(deformer.rows) + 1);
    // The message takes a 32-bit number, so a larger product is capped at the int32_t maximum
    // before it is printed.
    if (points > uint64_t{kMaxGridPoints})
        check.Fail("grids", RecordCheck::Printed(kTooManyProblem,
                                                 static_cast<int32_t>(std::min<uint64_t>(
                                                     points, std::numeric_limits<int32_t>::max())),
                                                 kMaxGridPoints));
    const uint64_t floats = 2 * points;
    const auto& grids = check.PresentList(deformer.grids, "grids");
    check.AtLeast(grids, combinations, "grids");
    for (uint32_t i = 0; i < grids.Length(); ++i)
    {
        check.AtLeast(*grids[i], floats, "grids");
        check.AllFinite(*grids[i], "grids");
    }
}

void CheckDeformer(const Deformer& deformer)
{
    // Whatever is not an AffineDeformer is treated as a GridDeformer, and the casts below rest on
    // that. A third kind of deformer needs a branch of its own here.
    const bool affine = calvex::IsInstanceOf(&deformer, calvex::ClassOf<AffineDeformer>());
    const RecordCheck check(affine ? "AffineDeformer" : "GridDeformer", deformer.id.Get());
    check.Present(deformer.id, "id");
    const Ref<KeyGrid>& keyGrid = affine ? static_cast<const AffineDeformer&>(deformer).keyGrid
                                         : static_cast<const GridDeformer&>(deformer).keyGrid;
    const uint64_t combinations = CheckKeyGrid(check, keyGrid);
    if (affine)
        CheckAffine(check, static_cast<const AffineDeformer&>(deformer), combinations);
    else
        CheckGrid(check, static_cast<const GridDeformer&>(deformer), combinations);
    // Opacities are optional for a deformer, while CheckMesh requires them.
    if (!deformer.opacities.IsNull())
        CheckOpacities(check, *deformer.opacities, combinations);
}

void CheckTriangles(const RecordCheck& check, const MeshDrawable& mesh)
{
    check.NotNegative(mesh.triangleCount, "triangleCount");
    const Array<int32_t>& indices = check.Present(mesh.fileIndices, "indices");
    const uint64_t count = uint64_t(mesh.triangleCount) * 3;
    check.AtLeast(indices, count, "indices");
    // Covers just the first 3 × triangleCount indices, the same ones MeshDrawable::Commit copies.
    for (uint64_t i = 0; i < count; ++i)
    {
        const int32_t index = indices[static_cast<uint32_t>(i)];
        // With 4 points the indices 0 to 3 pass and 4 fails; with no points any triangle fails.
        // CheckMesh has tested pointCount before it calls this.
        if (index < 0 || index >= mesh.pointCount)
            check.Fail("indices", RecordCheck::Printed(kIndexOutsideProblem, index, mesh.pointCount));
    }
}

void CheckMesh(const MeshDrawable& mesh)
{
    const RecordCheck check("MeshDrawable", mesh.id.Get());
    check.Present(mesh.id, "id");
    const uint64_t combinations = CheckKeyGrid(check, mesh.keyGrid);
    const Array<int32_t>& orders = check.Present(mesh.orders, "orders");
    check.AtLeast(orders, combinations, "orders");
    // Widened to 64 bits first, since the absolute value of the smallest int32_t does not fit in
    // 32 bits. An order of exactly ±1048576 still passes.
    for (uint32_t i = 0; i < orders.Length(); ++i)
        if (std::abs(int64_t{orders[i]}) > kMaxDrawOrder)
            check.Fail("orders", RecordCheck::Printed(kOrderBeyondProblem, orders[i], kMaxDrawOrder));
    CheckOpacities(check, check.Present(mesh.opacities, "opacities"), combinations);
    check.NotNegative(mesh.pointCount, "pointCount");
    if (mesh.pointCount > kMaxMeshPoints)
        check.Fail("pointCount", RecordCheck::Printed(kTooManyProblem, mesh.pointCount, kMaxMeshPoints));
    CheckTriangles(check, mesh);
    // The same length serves the points of each key and the texture coordinates, both stored as
    // pairs: 3 points need 6 floats.
    const uint64_t floats = uint64_t(mesh.pointCount) * 2;
    const auto& points = check.PresentList(mesh.pointsPerKey, "pointsPerKey");
    check.AtLeast(points, combinations, "pointsPerKey");
    for (uint32_t i = 0; i < points.Length(); ++i)
    {
        check.AtLeast(*points[i], floats, "pointsPerKey");
        check.AllFinite(*points[i], "pointsPerKey");
    }
    const Array<float>& uvs = check.Present(mesh.uvs, "uvs");
    check.AtLeast(uvs, floats, "uvs");
    check.AllFinite(uvs, "uvs");
}

void CheckParameters(const RecordCheck& file, const PuppetData& data)
{
    const ParameterSpecList& specList = file.Present(data.parameterSpecs, "parameterSpecs");
    // The list has no identifier to name, so the check gets null. The returned reference is to the
    // list's own array, not to the temporary check, and stays valid after this statement.
    const auto& specs = RecordCheck("ParameterSpecList", nullptr).PresentList(specList.specs, "specs");
    for (uint32_t i = 0; i < specs.Length(); ++i)
    {
        const ParameterSpec& definition = *specs[i];
        const RecordCheck check("ParameterSpec", definition.id.Get());
        check.Present(definition.id, "id");
        check.Finite(definition.minimum, "minimum");
        check.Finite(definition.maximum, "maximum");
        check.Finite(definition.defaultValue, "defaultValue");
    }
}

// The count is a running total over the parts, passed by reference. Parts with 20000 and 15000
// drawables are each within the limit, but the second raises at 35000.
void CheckPart(const PuppetPart& part, int64_t& drawableCount)
{
    const RecordCheck check("PuppetPart", part.id.Get());
    check.Present(part.id, "id");
    const auto& deformers = check.PresentList(part.deformers, "deformers");
    for (uint32_t i = 0; i < deformers.Length(); ++i)
        CheckDeformer(*deformers[i]);
    const auto& drawables = check.PresentList(part.drawables, "drawables");
    drawableCount += drawables.Length();
    if (drawableCount > kMaxDrawables)
        check.Fail("drawables",
                   RecordCheck::Printed(kTooManyProblem, static_cast<int32_t>(drawableCount), kMaxDrawables));
    // The cast is not checked at run time, so a second kind of drawable would need a class test
    // before it.
    for (uint32_t i = 0; i < drawables.Length(); ++i)
        CheckMesh(static_cast<const MeshDrawable&>(*drawables[i]));
}
} // namespace

void ValidateModel(const Ref<PuppetData>& root)
{
    const RecordCheck file("PuppetData", nullptr);
    const PuppetData& data = file.Present(root, "root");
    CheckParameters(file, data);
    const auto& parts = file.PresentList(data.parts, "parts");
    // Declared outside the loop so that the drawable limit applies to the whole model rather than
    // to each part.
    int64_t drawableCount = 0;
    for (uint32_t i = 0; i < parts.Length(); ++i)
        CheckPart(*parts[i], drawableCount);
}
} // namespace Puppet
