/*
 * Turns the writer's records into the ordered list of log lines a probe run is expected to print.
 * CharacterModelSummary walks the parameters and then the parts, each part followed by its
 * deformers and its drawables, and every line passes through one formatter that adds the shared
 * prefix. Nothing is sorted, so the order of the records is the order of the lines.
 */
#include "Samples/Check/CharacterModelSummary.h"

#include "Scripts/CharacterModel/CharacterTexts.h"

#include <cstdarg>
#include <cstdio>

namespace
{
// The format attribute lets the compiler check the arguments against the format string. In this
// position it is accepted on a declaration but not on a definition, hence the separate
// declaration.
std::string Line(const char* format, ...) __attribute__((format(printf, 1, 2)));

std::string Line(const char* format, ...)
{
    // vsnprintf stays within the buffer, so a text longer than 511 characters is cut there.
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);
    return std::string("model: ") + text;
}

std::string DeformerLine(const PuppetWriter::Deformer& deformer)
{
    // The entry count comes from frames for an affine deformer and from points otherwise.
    if (deformer.kind == PuppetWriter::DeformerKind::Affine)
        return Line("deformer %s affine target %s entries %zu", deformer.id.c_str(), deformer.target.c_str(),
                    deformer.frames.size());
    return Line("deformer %s grid %d x %d target %s entries %zu", deformer.id.c_str(), int(deformer.columns),
                int(deformer.rows), deformer.target.c_str(), deformer.points.size());
}
} // namespace

std::vector<std::string> CharacterModelSummary(const PuppetWriter::PuppetData& data)
{
    std::vector<std::string> lines;
    lines.push_back(
        Line("version %d canvas %d x %d", int(data.version), int(data.canvasWidth), int(data.canvasHeight)));
    for (const PuppetWriter::ParameterSpec& definition : data.parameters)
        lines.push_back(Line("parameter %s min %g max %g default %g", definition.id.c_str(),
                             double(definition.minimum), double(definition.maximum),
                             double(definition.defaultValue)));
    for (const PuppetWriter::PuppetPart& part : data.parts)
    {
        lines.push_back(Line("part %s deformers %zu drawables %zu", part.id.c_str(), part.deformers.size(),
                             part.drawables.size()));
        for (const PuppetWriter::Deformer& deformer : part.deformers)
            lines.push_back(DeformerLine(deformer));
        for (const PuppetWriter::MeshDrawable& drawable : part.drawables)
            lines.push_back(Line("drawable %s target %s texture %d points %d triangles %d entries %zu",
                                 drawable.id.c_str(), drawable.target.c_str(), int(drawable.texture),
                                 int(drawable.pointCount), int(drawable.triangleCount),
                                 drawable.points.size()));
    }
    lines.push_back(Line("cut: %s", Puppet::kEndOfStreamMessage));
    return lines;
}
