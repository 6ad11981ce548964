/*
 * Turns a loaded puppet model into a list of text lines by walking it from the top: canvas,
 * parameters, then each part with its deformers and drawables. The Dump object collects the lines
 * in visiting order, and nesting is carried only by the depth passed down, which Line turns into
 * spaces. Absent arrays are reported as "none" or as a count of 0 instead of being followed. The
 * line order and wording are the output format, so changing either changes the dump.
 */
#include "Tools/OrvelModel/ModelDump.h"

#include "Scripts/CharacterModel/Runtime/AffineDeformer.h"
#include "Scripts/CharacterModel/Runtime/GridDeformer.h"
#include "Scripts/CharacterModel/Runtime/MeshDrawable.h"

#include <cstdarg>
#include <cstdio>

namespace
{
using calvex::Array;
using calvex::Ref;

class Dump
{
public:
    std::vector<std::string> lines;

    // Adds two spaces per depth, so depth 2 starts at column four. The format attribute counts the
    // hidden object argument as 1, which makes the format 3 and the first value 4.
    void Line(int depth, const char* format, ...) __attribute__((format(printf, 3, 4)))
    {
        char text[512];
        va_list arguments;
        va_start(arguments, format);
        std::vsnprintf(text, sizeof(text), format, arguments);
        va_end(arguments);
        lines.push_back(std::string(size_t(2 * depth), ' ') + text);
    }

    // Keeps an absent array apart from an empty one: null gives "none" and length 0 gives "[]".
    // Non-floating elements go through int, so small integer types print as numbers and not as
    // characters.
    template <typename T> static std::string List(const Ref<Array<T>>& values)
    {
        if (values.IsNull())
            return "none";
        std::string text = "[";
        for (uint32_t i = 0; i < values->Length(); ++i)
        {
            char value[32];
            if constexpr (std::is_floating_point_v<T>)
                std::snprintf(value, sizeof(value), "%g", double((*values)[i]));
            else
                std::snprintf(value, sizeof(value), "%d", int((*values)[i]));
            text += (i == 0 ? "" : " ") + std::string(value);
        }
        return text + "]";
    }

    // A missing id still fills its place in the line, as "(null)", so the words after it keep
    // their positions.
    template <typename Id> static std::string Text(const Ref<Id>& id)
    {
        return id.IsNull() ? std::string("(null)") : id->text->ToUtf8();
    }

    void Keys(int depth, const Ref<Puppet::KeyGrid>& keys)
    {
        // A missing grid and a grid without an axes array print alike; an axes array that is
        // present but empty prints "keys 0".
        if (keys.IsNull() || keys->axes.IsNull())
            return Line(depth, "keys none");
        Line(depth, "keys %u", keys->axes->Length());
        for (uint32_t i = 0; i < keys->axes->Length(); ++i)
        {
            const Ref<Puppet::KeyAxis>& axis = (*keys->axes)[i];
            Line(depth + 1, "axis %s count %d keys %s", Text(axis->parameter).c_str(), int(axis->keyCount),
                 List(axis->keys).c_str());
        }
    }

    // Writes one numbered line per inner array. A null outer array gives a single "none" line, an
    // empty one gives no line, and a null inner array shows as "none" after its number.
    void PointArrays(int depth, const char* name, const Ref<Array<Ref<Array<float>>>>& arrays)
    {
        if (arrays.IsNull())
            return Line(depth, "%s none", name);
        for (uint32_t i = 0; i < arrays->Length(); ++i)
            Line(depth, "%s %u %s", name, i, List((*arrays)[i]).c_str());
    }

    void Deformer(int depth, const Ref<Puppet::Deformer>& deformer)
    {
        const std::string id = Text(deformer->id);
        const std::string target = Text(deformer->targetId);
        // The class is tested at run time because the list holds base references. Whatever is not
        // an AffineDeformer is cast to GridDeformer without a further test, so a new kind of
        // deformer needs its own branch ahead of the else.
        if (calvex::IsInstanceOf(deformer.Get(), calvex::ClassOf<Puppet::AffineDeformer>()))
        {
            const auto* affine = static_cast<const Puppet::AffineDeformer*>(deformer.Get());
            Line(depth, "affine %s target %s", id.c_str(), target.c_str());
            Keys(depth + 1, affine->keyGrid);
            // The null test stands in the loop condition, so a deformer without frames writes no
            // frame lines, not even "none".
            for (uint32_t i = 0; !affine->frames.IsNull() && i < affine->frames->Length(); ++i)
            {
                const Ref<Puppet::AffineFrame>& frame = (*affine->frames)[i];
                Line(depth + 1, "frame %u origin %g %g scale %g %g angle %g reflect %d %d", i,
                     double(frame->originX), double(frame->originY), double(frame->scaleX),
                     double(frame->scaleY), double(frame->angle), int(frame->reflectX), int(frame->reflectY));
            }
        }
        else
        {
            const auto* grid = static_cast<const Puppet::GridDeformer*>(deformer.Get());
            Line(depth, "grid %s target %s rows %d columns %d", id.c_str(), target.c_str(), int(grid->rows),
                 int(grid->columns));
            Keys(depth + 1, grid->keyGrid);
            PointArrays(depth + 1, "points", grid->grids);
        }
        // The opacities are read through the base class, so this one line serves both kinds.
        Line(depth + 1, "opacities %s", List(deformer->opacities).c_str());
    }

    void Drawable(int depth, const Ref<Puppet::Drawable>& drawable)
    {
        // The cast is unchecked: this method relies on every drawable in a part being a
        // MeshDrawable.
        const auto* mesh = static_cast<const Puppet::MeshDrawable*>(drawable.Get());
        Line(depth, "mesh %s target %s texture %d points %d triangles %d", Text(mesh->id).c_str(),
             Text(mesh->targetId).c_str(), int(mesh->textureNumber), int(mesh->pointCount),
             int(mesh->triangleCount));
        Keys(depth + 1, mesh->keyGrid);
        Line(depth + 1, "order %d orders %s", int(mesh->baseOrder), List(mesh->orders).c_str());
        Line(depth + 1, "opacities %s", List(mesh->opacities).c_str());
        std::string clip = "none";
        // An absent clip list prints "none", whereas a list that is present but empty leaves
        // nothing after the word "clip".
        if (!mesh->clipIds.IsNull())
        {
            clip.clear();
            for (uint32_t i = 0; i < mesh->clipIds->Length(); ++i)
                clip += (i == 0 ? "" : " ") + Text((*mesh->clipIds)[i]);
        }
        Line(depth + 1, "clip %s", clip.c_str());
        Line(depth + 1, "options %d blend %d culling %d number %d", int(mesh->optionBits),
             int(mesh->blendMode), int(mesh->culling), int(mesh->optionNumber));
        Line(depth + 1, "indices %s", List(mesh->indices).c_str());
        Line(depth + 1, "uvs %s", List(mesh->uvs).c_str());
        PointArrays(depth + 1, "points", mesh->pointsPerKey);
    }

    void Part(int depth, const Ref<Puppet::PuppetPart>& part)
    {
        Line(depth, "part %s visible %d second %d", Text(part->id).c_str(), int(part->visible),
             int(part->secondFlag));
        // Null lists count as 0, so both headings are written for every part and the loops below
        // never touch a null array.
        const uint32_t deformers = part->deformers.IsNull() ? 0 : part->deformers->Length();
        const uint32_t drawables = part->drawables.IsNull() ? 0 : part->drawables->Length();
        Line(depth + 1, "deformers %u", deformers);
        for (uint32_t i = 0; i < deformers; ++i)
            Deformer(depth + 2, (*part->deformers)[i]);
        Line(depth + 1, "drawables %u", drawables);
        for (uint32_t i = 0; i < drawables; ++i)
            Drawable(depth + 2, (*part->drawables)[i]);
    }
};
} // namespace

std::vector<std::string> DumpModel(const Ref<Puppet::PuppetData>& data, int32_t version)
{
    Dump dump;
    dump.Line(0, "version %d", int(version));
    dump.Line(0, "canvas %d x %d", int(data->canvasWidth), int(data->canvasHeight));
    // The conditional yields a temporary Ref, and binding it to a const reference keeps it alive
    // to the end of the function. A model without parameter specs thus gives a null list and
    // "parameters 0".
    const auto& definitions = data->parameterSpecs.IsNull() ? Ref<Array<Ref<Puppet::ParameterSpec>>>()
                                                            : data->parameterSpecs->specs;
    const uint32_t count = definitions.IsNull() ? 0 : definitions->Length();
    dump.Line(0, "parameters %u", count);
    for (uint32_t i = 0; i < count; ++i)
    {
        const Ref<Puppet::ParameterSpec>& definition = (*definitions)[i];
        dump.Line(1, "parameter %s min %g max %g default %g", Dump::Text(definition->id).c_str(),
                  double(definition->minimum), double(definition->maximum), double(definition->defaultValue));
    }
    const uint32_t parts = data->parts.IsNull() ? 0 : data->parts->Length();
    dump.Line(0, "parts %u", parts);
    for (uint32_t i = 0; i < parts; ++i)
        dump.Part(1, (*data->parts)[i]);
    // The explicit move is needed because lines is a member of a local object: a plain return
    // would copy the whole vector.
    return std::move(dump.lines);
}
