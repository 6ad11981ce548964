#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

// A scene's game object as the manifest text writes it: a `[[scenes.objects]]` header and every
// line up to the next header that is not under `scenes.objects` (or the end). Such a block parses
// on its own into the same table as in the whole manifest.
struct ObjectBlock
{
    size_t begin = 0;     // offset of its header line in the text
    size_t end = 0;       // offset past its last line
    size_t firstLine = 1; // the header's line (from 1)
    size_t scene = 0;     // which `[[scenes]]` it belongs to (from 0)
};

struct ObjectBlocks
{
    std::vector<ObjectBlock> blocks;
    size_t sceneHeaders = 0; // `[[scenes]]` headers in the text
};

// The object blocks of a manifest's text, read with TOML's rules for strings, multi-line strings,
// comments and values that span lines, so text inside them never splits. Empty when splitting
// cannot be shown to keep the manifest's meaning: a header this reader does not follow (escapes in
// quoted keys, text after it), a header under `scenes.objects` that is not inside a block, a block
// before any `[[scenes]]`, a byte-order mark, text that is not well-formed UTF-8, or text that
// ends inside a string or a value.
std::optional<ObjectBlocks> FindObjectBlocks(std::string_view text);
