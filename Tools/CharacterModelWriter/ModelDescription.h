#pragma once

#include "Tools/CharacterModelWriter/ModelRecords.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A character model described in TOML, read into the writer's records. The reader refuses what the file
// could not hold or the reader's validator would refuse, each time as one DescriptionError naming the file,
// the line, the key as the description writes it ("parts[0].drawables[1].pixels") and why: unknown keys,
// duplicate names, missing targets, target cycles, keys not ascending, entry counts other than one per key
// combination, textures with no PNG, unknown clip names, fields the version cannot hold, and anything beyond
// ModelLimits.h.
//
// Top level: version (0 to 11, default 11), canvas = [width, height], [[textures]] (number, png: a file
// beside the description), [[parameters]] (id, min, max, default = 0), [[parts]] (id, visible = true,
// second = false, [[parts.deformers]], [[parts.drawables]]). Keyed records take keys = [{ parameter, values
// }] (ascending; axis 0 varies fastest) and one entry per combination of their keys.
// - A deformer: id, kind "affine" or "grid", target (a deformer, default the root), opacities (version 10).
//   Affine: frames = [{ origin = [x, y], scale = [1, 1], angle = 0 (degrees), reflect = [false, false] }].
//   Grid: rows, columns (cells), rect = [x, y, width, height] in the target's space, moves =
//   [{ combination, point (row by row), by = [dx, dy] }].
// - A drawable (a mesh): id, target, texture (a number), pixels = [x, y, width, height] of the PNG (rows from
//   the top), rect = [x, y, width, height] in the target's space, cells = [columns, rows] (default [1, 1]),
//   order = 500, orders and opacities per combination, combinations = [{ points = [...], scale = [sx, sy],
//   rotate = degrees, move = [dx, dy] }] (listed points, then scaled and turned about the rect's centre,
//   then moved), and from version 8 blend (0 to 15), culling = true, option (a number); from 11 clip (names).
namespace PuppetWriter
{
struct DescriptionError
{
    std::string file;
    size_t line = 0;
    std::string key;
    std::string message;
    // "file:line: key: message"
    std::string Describe() const;
};

// A texture number and its PNG, as the description names it (relative to the description's folder).
struct TextureSource
{
    int32_t number = 0;
    std::string png;
    size_t line = 0; // of the png value in the description, for errors about the file
    uint32_t width = 0;
    uint32_t height = 0;
};

struct ModelDescription
{
    PuppetData data;
    std::vector<TextureSource> textures;
};

struct DescriptionRead
{
    ModelDescription description;
    // Set when the description was refused; the description is then incomplete.
    std::optional<DescriptionError> error;
};

// The largest description read, in bytes.
constexpr uint64_t kMaxDescriptionBytes = 16ull << 20;
// The most point coordinates (floats) a description may make across all its keyed arrays, so a few
// lines cannot ask for gigabytes.
constexpr int64_t kMaxDescribedFloats = 16ll << 20;

[[nodiscard]] DescriptionRead ReadDescription(const std::string& path);
// The same for text in memory, reported under path; PNG files are found beside path.
[[nodiscard]] DescriptionRead ReadDescriptionText(std::string_view text, const std::string& path);
} // namespace PuppetWriter
