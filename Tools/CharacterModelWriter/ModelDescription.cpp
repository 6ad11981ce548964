/*
 * Turns a TOML description into a ModelDescription, or into one error with its place.
 * ReadDescription loads the file within a size limit and hands the text to ReadDescriptionText,
 * which parses it and lets DescriptionReader walk the tables from the top down. The reader fills
 * description_ as it goes and notes names that may refer to later entries in targets_ and
 * clipNames_, which are checked once all parts are read. A problem found in the walk is thrown as
 * a Refusal and becomes the returned error, so the first one ends the reading.
 */
#include "Tools/CharacterModelWriter/ModelDescription.h"

#include "Scripts/CharacterModel/CharacterTexts.h"
#include "Scripts/CharacterModel/Runtime/ModelLimits.h"
#include "Tools/CharacterModelWriter/DescriptionTable.h"
#include "Tools/CharacterModelWriter/MeshLattice.h"
#include "Tools/CharacterModelWriter/PngSize.h"

#include <toml++/toml.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <sstream>

namespace PuppetWriter
{
namespace
{
// Finite inputs can still overflow when a rectangle's start and size are added, so computed points
// are tested again with this.
bool AllFinite(const std::vector<float>& values)
{
    for (float value : values)
        if (!std::isfinite(value))
            return false;
    return true;
}

// Serves one description: the name sets, the noted references and the float total build up over
// the whole walk and are not reset, and Read moves the result out. Use a new reader for each text.
class DescriptionReader
{
public:
    // Only a reference to path is kept, so the string must outlive the reader. PNG paths are taken
    // relative to the description's own folder.
    explicit DescriptionReader(const std::string& path)
        : path_(path), folder_(std::filesystem::path(path).parent_path())
    {
    }

    // The order matters: the version must be known before NeedVersion compares with it, and the
    // textures must be complete before a drawable's mesh looks one up by number. The two checks at
    // the end need the names of all parts.
    ModelDescription Read(const toml::table& root)
    {
        const TableReader top(path_, root, "", {"version", "canvas", "textures", "parameters", "parts"});
        PuppetData& data = description_.data;
        data.version =
            uint8_t(top.IntegerOr("version", Puppet::kMaxModelVersion, 0, Puppet::kMaxModelVersion));
        const toml::array& canvas = top.Array("canvas");
        if (canvas.size() != 2)
            top.Fail("canvas", "not [width, height]");
        constexpr int64_t kMaxInt = std::numeric_limits<int32_t>::max();
        data.canvasWidth = int32_t(top.IntegerOf(canvas[0], Indexed("canvas", 0), 1, kMaxInt));
        data.canvasHeight = int32_t(top.IntegerOf(canvas[1], Indexed("canvas", 1), 1, kMaxInt));
        ForEachTable(top, "textures",
                     [this](const toml::table& table, const std::string& key) { Texture(table, key); });
        ForEachTable(top, "parameters",
                     [this](const toml::table& table, const std::string& key) { Parameter(table, key); });
        ForEachTable(top, "parts",
                     [this](const toml::table& table, const std::string& key) { Part(table, key); });
        CheckTargets();
        CheckClipNames();
        // A member is not moved implicitly on return, so without std::move the whole model would
        // be copied.
        return std::move(description_);
    }

private:
    // A missing array counts as an empty one. The key passed on grows with the nesting, such as
    // parts[0].drawables[2], so a refusal deep inside still tells its full place.
    template <typename Read> void ForEachTable(const TableReader& owner, std::string_view name, Read read)
    {
        if (!owner.Has(name))
            return;
        const toml::array& array = owner.Array(name);
        for (size_t i = 0; i < array.size(); ++i)
        {
            const std::string key = Indexed(owner.Key(name), i);
            read(owner.TableAt(array[i], key), key);
        }
    }

    // A name must be new among its kind.
    void Declare(std::set<std::string>& names, const TableReader& entry, const std::string& id)
    {
        if (!names.insert(id).second)
            entry.Fail("id", "duplicate: \"" + id + "\" comes twice");
    }

    // Reads the PNG's size now, because Mesh needs it to check pixel rectangles and to turn them
    // into fractions.
    void Texture(const toml::table& table, const std::string& key)
    {
        const TableReader entry(path_, table, key, {"number", "png"});
        TextureSource texture;
        texture.number = int32_t(entry.Integer("number", 0, std::numeric_limits<int32_t>::max()));
        texture.png = entry.Text("png");
        texture.line = entry.At("png").source().begin.line;
        // Drawables refer to a texture by its number, not by its position in the list, so a number
        // may stand for one PNG only.
        for (const TextureSource& other : description_.textures)
            if (other.number == texture.number)
                entry.Fail("number", "duplicate: texture " + std::to_string(texture.number) + " comes twice");
        const auto size = ReadPngSize((folder_ / texture.png).string());
        if (!size)
            entry.Fail("png", "no PNG file at " + (folder_ / texture.png).string());
        texture.width = size->width;
        texture.height = size->height;
        description_.textures.push_back(texture);
    }

    void Parameter(const toml::table& table, const std::string& key)
    {
        const TableReader entry(path_, table, key, {"id", "min", "max", "default"});
        ParameterSpec definition;
        definition.id = entry.Text("id");
        Declare(parameters_, entry, definition.id);
        definition.minimum = entry.Float("min");
        definition.maximum = entry.Float("max");
        definition.defaultValue = entry.FloatOr("default", 0);
        description_.data.parameters.push_back(definition);
    }

    // The id sets belong to the reader, not to the part, so a deformer or drawable id must be
    // unique across all parts. A target may name a deformer of a later part, since targets are
    // checked at the end.
    void Part(const toml::table& table, const std::string& key)
    {
        const TableReader entry(path_, table, key, {"id", "visible", "second", "deformers", "drawables"});
        PuppetPart part;
        part.id = entry.Text("id");
        Declare(parts_, entry, part.id);
        part.visible = entry.FlagOr("visible", true);
        part.secondFlag = entry.FlagOr("second", false);
        ForEachTable(entry, "deformers",
                     [&](const toml::table& item, const std::string& itemKey)
                     { part.deformers.push_back(Deformer(item, itemKey)); });
        ForEachTable(entry, "drawables",
                     [&](const toml::table& item, const std::string& itemKey)
                     { part.drawables.push_back(Drawable(item, itemKey)); });
        description_.data.parts.push_back(std::move(part));
    }

    // The key axes, their combinations within the values the description may make.
    KeyGrid Keys(const TableReader& entry)
    {
        KeyGrid keys;
        if (!entry.Has("keys"))
            return keys;
        const toml::array& axes = entry.Array("keys");
        for (size_t i = 0; i < axes.size(); ++i)
        {
            const std::string axisKey = Indexed(entry.Key("keys"), i);
            const TableReader axisEntry(path_, entry.TableAt(axes[i], axisKey), axisKey,
                                        {"parameter", "values"});
            KeyAxis axis;
            axis.parameter = axisEntry.Text("parameter");
            axis.keys = axisEntry.FloatsOf(axisEntry.Array("values"), axisEntry.Key("values"));
            if (axis.keys.empty())
                axisEntry.Fail("values", "no keys");
            // Written as a negated less-than so that equal keys are refused as well: 0, 0.5, 0.5
            // fails at 2.
            for (size_t k = 1; k < axis.keys.size(); ++k)
                if (!(axis.keys[k - 1] < axis.keys[k]))
                    axisEntry.Fail("values", "keys not ascending at " + std::to_string(k));
            axis.keyCount = int32_t(axis.keys.size());
            keys.axes.push_back(std::move(axis));
            // Tested after each axis, not once at the end, so that the count is refused before a
            // further axis can enlarge it.
            if (keys.CombinationCount() > kMaxDescribedFloats)
                axisEntry.Fail("values", "too many key combinations");
        }
        // Every keyed value comes once per combination: they count against the description's budget too.
        CountFloats(entry, "keys", keys.CombinationCount());
        return keys;
    }

    // An optional array of one value per combination; fallback for each when absent.
    std::vector<float> PerCombination(const TableReader& entry, std::string_view name, int64_t count,
                                      float fallback)
    {
        // Either way the result has exactly count values, so it can be indexed by combination. An
        // array that is present must have that length; a single value is not spread over the
        // combinations.
        if (!entry.Has(name))
            return std::vector<float>(size_t(count), fallback);
        return entry.Floats(name, size_t(count));
    }

    // Only a key that is present is held to the version; leaving it out is fine in any version and
    // gives the default.
    void NeedVersion(const TableReader& entry, std::string_view name, int version)
    {
        if (entry.Has(name) && description_.data.version < version)
            entry.Fail(name, "needs version " + std::to_string(version) + " or later");
    }

    // Adds to a total for the whole description, so many modest meshes can exceed the limit
    // together. Call it before making the arrays it counts, so that a short text cannot ask for a
    // huge allocation. The name only tells which key the refusal points at.
    void CountFloats(const TableReader& entry, std::string_view name, int64_t floats)
    {
        floats_ += floats;
        if (floats_ > kMaxDescribedFloats)
            entry.Fail(name, "the points of the description exceed " + std::to_string(kMaxDescribedFloats) +
                                 " coordinates");
    }

    // The method has the same name as the type and hides it inside this class, hence the "struct"
    // before each use of the type.
    struct Deformer Deformer(const toml::table& table, const std::string& key)
    {
        const TableReader entry(
            path_, table, key,
            {"id", "kind", "target", "keys", "opacities", "frames", "rows", "columns", "rect", "moves"});
        struct Deformer deformer;
        deformer.id = entry.Text("id");
        Declare(deformers_, entry, deformer.id);
        deformer.target = entry.TextOr("target", Puppet::kRootDeformerName);
        // Noted with the deformer's own id so that CheckTargets can follow the chain of parents.
        // The table pointer refers to the parsed tree, which must live until that check.
        targets_.push_back({deformer.id, deformer.target, &entry.Table(), entry.Key("target")});
        deformer.keys = Keys(entry);
        const int64_t combinations = deformer.keys.CombinationCount();
        NeedVersion(entry, "opacities", 10);
        deformer.opacities = PerCombination(entry, "opacities", combinations, 1.0f);
        const std::string kind = entry.Text("kind");
        if (kind == "affine")
        {
            // The list of allowed keys covers both kinds, so keys of the other kind have to be
            // refused here and in the grid branch; otherwise they would be ignored without a word.
            for (std::string_view gridKey : {"rows", "columns", "rect", "moves"})
                if (entry.Has(gridKey))
                    entry.Fail(gridKey, "not a key of an affine deformer");
            deformer.frames = Frames(entry, combinations);
        }
        else if (kind == "grid")
        {
            if (entry.Has("frames"))
                entry.Fail("frames", "not a key of a grid deformer");
            deformer.kind = DeformerKind::Grid;
            GridPoints(entry, deformer, combinations);
        }
        else
            entry.Fail("kind", "neither \"affine\" nor \"grid\"");
        return deformer;
    }

    // Gives one frame per key combination, in the order of the array. Only origin is required; a
    // frame without scale or reflect keeps the defaults of AffineFrame, and a missing angle is 0.
    std::vector<AffineFrame> Frames(const TableReader& entry, int64_t combinations)
    {
        const toml::array& frames = entry.Array("frames");
        if (int64_t(frames.size()) != combinations)
            entry.Fail("frames", "holds " + std::to_string(frames.size()) +
                                     " frames, not one per key combination (" + std::to_string(combinations) +
                                     ")");
        std::vector<AffineFrame> result;
        for (size_t i = 0; i < frames.size(); ++i)
        {
            const std::string frameKey = Indexed(entry.Key("frames"), i);
            const TableReader frameEntry(path_, entry.TableAt(frames[i], frameKey), frameKey,
                                         {"origin", "scale", "angle", "reflect"});
            AffineFrame frame;
            const std::vector<float> origin = frameEntry.Floats("origin", 2);
            frame.originX = origin[0];
            frame.originY = origin[1];
            if (frameEntry.Has("scale"))
            {
                const std::vector<float> scale = frameEntry.Floats("scale", 2);
                frame.scaleX = scale[0];
                frame.scaleY = scale[1];
            }
            frame.angle = frameEntry.FloatOr("angle", 0);
            NeedVersion(frameEntry, "reflect", 10);
            if (frameEntry.Has("reflect"))
            {
                const toml::array& reflect = frameEntry.Array("reflect");
                // The length is tested first so that neither index goes past the end. A wrong
                // length and an entry that is not a boolean both leave a null pointer and share
                // one refusal.
                const auto* x = reflect.size() == 2 ? reflect[0].as_boolean() : nullptr;
                const auto* y = reflect.size() == 2 ? reflect[1].as_boolean() : nullptr;
                if (x == nullptr || y == nullptr)
                    frameEntry.Fail("reflect", "not [x, y] of true or false");
                frame.reflectX = x->get();
                frame.reflectY = y->get();
            }
            result.push_back(frame);
        }
        return result;
    }

    // Each combination starts with the same regular lattice, and moves then shift single points of
    // single combinations. Zero rows or columns are allowed and leave one line of points along
    // that axis.
    void GridPoints(const TableReader& entry, struct Deformer& deformer, int64_t combinations)
    {
        deformer.rows = int32_t(entry.Integer("rows", 0, Puppet::kMaxMeshPoints));
        deformer.columns = int32_t(entry.Integer("columns", 0, Puppet::kMaxMeshPoints));
        // The points outnumber the cells by one on each axis: 2 rows and 3 columns make 3 x 4 = 12
        // points, or 24 floats per combination.
        const int64_t points = int64_t(deformer.rows + 1) * (deformer.columns + 1);
        if (points > Puppet::kMaxMeshPoints)
            entry.Fail("rows", "more than " + std::to_string(Puppet::kMaxMeshPoints) + " grid points");
        // Counted before the lattice is built and copied for each combination.
        CountFloats(entry, "rows", 2 * points * combinations);
        const std::vector<float> rect = entry.Floats("rect", 4);
        const std::vector<float> base = LatticePoints(rect, deformer.columns, deformer.rows);
        if (!AllFinite(base))
            entry.Fail("rect", "places a point beyond the float range");
        deformer.points.assign(size_t(combinations), base);
        if (!entry.Has("moves"))
            return;
        const toml::array& moves = entry.Array("moves");
        for (size_t i = 0; i < moves.size(); ++i)
        {
            const std::string moveKey = Indexed(entry.Key("moves"), i);
            const TableReader move(path_, entry.TableAt(moves[i], moveKey), moveKey,
                                   {"combination", "point", "by"});
            const auto combination = size_t(move.Integer("combination", 0, combinations - 1));
            const auto point = size_t(move.Integer("point", 0, points - 1));
            const std::vector<float> by = move.Floats("by", 2);
            // Points are stored row by row as x, y pairs. With 3 columns a row has 4 points, so
            // point 4 is the first of the second row and lies at floats 8 and 9.
            float& x = deformer.points[combination][2 * point];
            float& y = deformer.points[combination][2 * point + 1];
            // The shift is added to the current place, so several moves of the same point add up.
            x += by[0];
            y += by[1];
            if (!std::isfinite(x) || !std::isfinite(y))
                move.Fail("by", "moves the point beyond the float range");
        }
    }

    MeshDrawable Drawable(const toml::table& table, const std::string& key)
    {
        const TableReader entry(path_, table, key,
                                {"id", "target", "texture", "pixels", "rect", "cells", "order", "orders",
                                 "opacities", "keys", "combinations", "blend", "culling", "option", "clip"});
        MeshDrawable drawable;
        drawable.id = entry.Text("id");
        Declare(drawables_, entry, drawable.id);
        // The set holds the ids of all parts so far, so this limits the whole model, not a single
        // part.
        if (drawables_.size() > size_t(Puppet::kMaxDrawables))
            entry.Fail("id", "more than " + std::to_string(Puppet::kMaxDrawables) + " drawables");
        drawable.target = entry.TextOr("target", Puppet::kRootDeformerName);
        // The empty name marks a drawable: its target must exist, but nothing can be attached to a
        // drawable, so it takes no part in the search for cycles.
        targets_.push_back({"", drawable.target, &entry.Table(), entry.Key("target")});
        drawable.keys = Keys(entry);
        const int64_t combinations = drawable.keys.CombinationCount();
        drawable.baseOrder =
            int32_t(entry.IntegerOr("order", 500, -Puppet::kMaxDrawOrder, Puppet::kMaxDrawOrder));
        // Every combination gets the base order first; orders, when given, replaces all of them,
        // as its length must match.
        drawable.orders.assign(size_t(combinations), drawable.baseOrder);
        if (entry.Has("orders"))
        {
            const toml::array& orders = entry.Array("orders");
            if (int64_t(orders.size()) != combinations)
                entry.Fail("orders", "holds " + std::to_string(orders.size()) +
                                         " orders, not one per key combination (" +
                                         std::to_string(combinations) + ")");
            for (size_t i = 0; i < orders.size(); ++i)
                drawable.orders[i] = int32_t(entry.IntegerOf(orders[i], Indexed(entry.Key("orders"), i),
                                                             -Puppet::kMaxDrawOrder, Puppet::kMaxDrawOrder));
        }
        drawable.opacities = PerCombination(entry, "opacities", combinations, 1.0f);
        Options(entry, drawable);
        Mesh(entry, drawable, combinations);
        return drawable;
    }

    // Packs the drawing options into optionBits: bit 0 tells that an option number is given, bits
    // 1 to 4 hold blend, and bit 5 is set when culling is off. Blend 3 without culling and with an
    // option gives 6 + 0x20 + 1 = 0x27.
    void Options(const TableReader& entry, MeshDrawable& drawable)
    {
        for (std::string_view name : {"blend", "culling", "option"})
            NeedVersion(entry, name, 8);
        NeedVersion(entry, "clip", 11);
        const int64_t blend = entry.IntegerOr("blend", 0, 0, 15);
        const bool culling = entry.FlagOr("culling", true);
        drawable.optionBits = int32_t(blend << 1) | (culling ? 0 : 0x20);
        if (entry.Has("option"))
        {
            drawable.optionNumber = int32_t(entry.Integer("option", std::numeric_limits<int32_t>::min(),
                                                          std::numeric_limits<int32_t>::max()));
            // The bit tells an explicit option of 0 apart from a missing one.
            drawable.optionBits |= 1;
        }
        if (!entry.Has("clip"))
            return;
        const toml::array& clip = entry.Array("clip");
        for (size_t i = 0; i < clip.size(); ++i)
        {
            const std::string clipKey = Indexed(entry.Key("clip"), i);
            const auto* name = clip[i].as_string();
            if (name == nullptr)
                Refuse(path_, clip[i], clipKey, "not a string");
            if (name->get().empty() || name->get().find(',') != std::string::npos)
                Refuse(path_, clip[i], clipKey, "a clip name is not empty and holds no comma");
            drawable.clip.push_back(name->get());
            // The drawable named here may come later in the description, so its existence is
            // checked by CheckClipNames. The node is kept so that the refusal can still give the
            // line.
            clipNames_.push_back({name->get(), &clip[i], clipKey});
        }
    }

    // Builds one lattice from cells, rect and pixels and gives each combination its own copy of
    // the points, while indices and texture coordinates are shared by all. Combinations may then
    // change the copies, so it has to run last.
    void Mesh(const TableReader& entry, MeshDrawable& drawable, int64_t combinations)
    {
        drawable.texture = int32_t(entry.Integer("texture", 0, std::numeric_limits<int32_t>::max()));
        const TextureSource* texture = nullptr;
        // Texture refuses duplicate numbers, so at most one entry matches. The pointer stays valid
        // because no texture is added once the parts are being read.
        for (const TextureSource& source : description_.textures)
            if (source.number == drawable.texture)
                texture = &source;
        if (texture == nullptr)
            entry.Fail("texture",
                       "texture " + std::to_string(drawable.texture) + " has no PNG (no [[textures]] entry)");
        LatticeShape shape;
        int64_t columns = 1;
        int64_t rows = 1;
        if (entry.Has("cells"))
        {
            const toml::array& cells = entry.Array("cells");
            if (cells.size() != 2)
                entry.Fail("cells", "not [columns, rows]");
            columns = entry.IntegerOf(cells[0], Indexed(entry.Key("cells"), 0), 1, Puppet::kMaxMeshPoints);
            rows = entry.IntegerOf(cells[1], Indexed(entry.Key("cells"), 1), 1, Puppet::kMaxMeshPoints);
        }
        // The counts are still 64-bit here, so the product is compared before anything is narrowed
        // to int32_t.
        if ((columns + 1) * (rows + 1) > Puppet::kMaxMeshPoints)
            entry.Fail("cells", "more than " + std::to_string(Puppet::kMaxMeshPoints) + " points");
        shape.columns = int32_t(columns);
        shape.rows = int32_t(rows);
        shape.rect = entry.Floats("rect", 4);
        const toml::array& pixels = entry.Array("pixels");
        if (pixels.size() != 4)
            entry.Fail("pixels", "not [x, y, width, height]");
        const int64_t limits[4] = {texture->width, texture->height, texture->width, texture->height};
        int64_t pixel[4];
        // The position may be 0 but the size must be at least 1, so that the rectangle covers some
        // pixels.
        for (size_t i = 0; i < 4; ++i)
            pixel[i] = entry.IntegerOf(pixels[i], Indexed(entry.Key("pixels"), i), i < 2 ? 0 : 1, limits[i]);
        // Each value passed its own limit, but the sum can still be too large: in a texture 256
        // wide, x 256 with width 1 reaches 257.
        if (pixel[0] + pixel[2] > texture->width || pixel[1] + pixel[3] > texture->height)
            entry.Fail("pixels", "outside the " + std::to_string(texture->width) + " x " +
                                     std::to_string(texture->height) + " pixels of " + texture->png);
        // Even entries are horizontal and odd ones vertical. Pixels 64, 0, 128, 32 of a 256 x 128
        // texture become 0.25, 0, 0.5, 0.25.
        for (size_t i = 0; i < 4; ++i)
            shape.uvRect.push_back(float(pixel[i]) / float(i % 2 == 0 ? texture->width : texture->height));
        const LatticeMesh mesh = BuildLattice(shape);
        if (!AllFinite(mesh.points))
            entry.Fail("rect", "places a point beyond the float range");
        drawable.pointCount = mesh.pointCount;
        drawable.triangleCount = mesh.triangleCount;
        drawable.indices = mesh.indices;
        drawable.uvs = mesh.uvs;
        // The size of points already counts x and y separately, so there is no factor of 2 as in
        // GridPoints.
        CountFloats(entry, "cells", int64_t(mesh.points.size()) * combinations);
        drawable.points.assign(size_t(combinations), mesh.points);
        if (entry.Has("combinations"))
            Combinations(entry, drawable, shape, combinations);
    }

    // Needs drawable.points to hold the base lattice for each combination already. An entry may
    // replace those points, then scale, rotate and move whatever is there; an empty entry asks for
    // no change.
    void Combinations(const TableReader& entry, MeshDrawable& drawable, const LatticeShape& shape,
                      int64_t combinations)
    {
        const toml::array& list = entry.Array("combinations");
        if (int64_t(list.size()) != combinations)
            entry.Fail("combinations", "holds " + std::to_string(list.size()) +
                                           " entries, not one per key combination (" +
                                           std::to_string(combinations) + ")");
        for (size_t i = 0; i < list.size(); ++i)
        {
            const std::string itemKey = Indexed(entry.Key("combinations"), i);
            const TableReader item(path_, entry.TableAt(list[i], itemKey), itemKey,
                                   {"points", "scale", "rotate", "move"});
            std::vector<float>& points = drawable.points[i];
            // The replacement must have as many floats as the lattice, because the indices and
            // texture coordinates made for it stay in use.
            if (item.Has("points"))
                points = item.Floats("points", points.size());
            PointChange change;
            if (item.Has("scale"))
            {
                const std::vector<float> scale = item.Floats("scale", 2);
                change.scaleX = scale[0];
                change.scaleY = scale[1];
            }
            change.degrees = item.FloatOr("rotate", 0);
            if (item.Has("move"))
            {
                const std::vector<float> move = item.Floats("move", 2);
                change.moveX = move[0];
                change.moveY = move[1];
            }
            // A failure can leave this list half changed, which does no harm as the refusal
            // discards the whole description.
            if (!ChangePoints(points, shape, change))
                item.Fail("scale", "moves a point beyond the float range");
        }
    }

    // Every target names a deformer (or the root), and no deformer reaches itself through its targets.
    void CheckTargets()
    {
        std::map<std::string, std::string> parentOf;
        // The first pass finishes the parent map and settles that the targets exist; the second
        // can then climb from any deformer, whatever the order of the entries.
        for (const Target& target : targets_)
        {
            if (target.target != Puppet::kRootDeformerName && deformers_.count(target.target) == 0)
                Refuse(path_, TargetNode(target), target.key, "no deformer \"" + target.target + "\"");
            if (!target.deformer.empty())
                parentOf[target.deformer] = target.target;
        }
        for (const Target& target : targets_)
        {
            if (target.deformer.empty())
                continue;
            std::string at = target.target;
            // The step limit ends a climb that enters a cycle not containing its start. With C on
            // A, A on B and B on A, the climb from C would never meet C again; the cycle is
            // reported by the climb from A.
            for (size_t steps = 0; at != Puppet::kRootDeformerName && steps <= parentOf.size(); ++steps)
            {
                if (at == target.deformer)
                    Refuse(path_, TargetNode(target), target.key,
                           "a cycle: deformer \"" + target.deformer + "\" is its own ancestor");
                at = parentOf[at];
            }
        }
    }

    void CheckClipNames()
    {
        for (const ClipName& clip : clipNames_)
            if (drawables_.count(clip.name) == 0)
                Refuse(path_, *clip.at, clip.key, "no drawable \"" + clip.name + "\" to clip by");
    }

    // A target noted for CheckTargets, with what a refusal needs. It holds the owning table, not
    // the value, because target may be left out and then has no node of its own.
    struct Target
    {
        std::string deformer; // empty for a drawable's target
        std::string target;
        const toml::table* owner;
        std::string key;
    };
    // A clip name noted for CheckClipNames. The node pointer refers to the parsed tree and is
    // valid only while that lives.
    struct ClipName
    {
        std::string name;
        const toml::node* at;
        std::string key;
    };

    // Gives the node whose line a refusal reports: the target value if written, otherwise the
    // table it would stand in.
    static const toml::node& TargetNode(const Target& target)
    {
        const toml::node* node = target.owner->get("target");
        return node != nullptr ? *node : *target.owner;
    }

    const std::string& path_;
    std::filesystem::path folder_;
    ModelDescription description_;
    // Ids seen so far, one set per kind, so a part and a drawable may share an id. The last two
    // also answer whether a target or clip name exists.
    std::set<std::string> parameters_, parts_, deformers_, drawables_;
    std::vector<Target> targets_;
    std::vector<ClipName> clipNames_;
    int64_t floats_ = 0;
};
} // namespace

std::string DescriptionError::Describe() const
{
    return file + ":" + std::to_string(line) + ": " + key + ": " + message;
}

// The path is not opened here; it appears in errors and locates the PNG files. The parsed root
// stays alive through Read, which the reader's pointers into it rely on. After a caught error the
// description is left as constructed.
DescriptionRead ReadDescriptionText(std::string_view text, const std::string& path)
{
    DescriptionRead read;
    try
    {
        const toml::table root = toml::parse(text, path);
        read.description = DescriptionReader(path).Read(root);
    }
    catch (const toml::parse_error& error)
    {
        read.error =
            DescriptionError{path, error.source().begin.line, "(syntax)", std::string(error.description())};
    }
    catch (const Refusal& refusal)
    {
        read.error = refusal.error;
    }
    return read;
}

DescriptionRead ReadDescription(const std::string& path)
{
    // With an error_code the filesystem calls report failure through it instead of throwing, so a
    // missing file becomes a returned error.
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error || !std::filesystem::is_regular_file(path, error))
        return {{}, DescriptionError{path, 0, "(file)", "cannot read: not a regular file"}};
    // Checked before reading, so that an oversized file is never loaded into memory.
    if (size > kMaxDescriptionBytes)
        return {{},
                DescriptionError{path, 0, "(file)",
                                 "larger than " + std::to_string(kMaxDescriptionBytes) + " bytes"}};
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    // Catches a failed open as well. An empty file passes: copying nothing sets the fail bit of
    // text, not of file, and the empty text goes on to the parser.
    if (!file)
        return {{}, DescriptionError{path, 0, "(file)", "cannot read"}};
    return ReadDescriptionText(text.str(), path);
}
} // namespace PuppetWriter
