#pragma once

#include "Platform/Calvex/Calvex.h"
#include "Scripts/CharacterModel/Runtime/JsonException.h"
#include "Scripts/CharacterModel/Runtime/JsonValue.h"

#include <cstdint>
#include <string_view>

// The runtime's lenient JSON reader for the character's setting, expression,
// physics and pose files. It reads one value from the start and ignores what
// follows it; characters it does not expect between tokens are skipped (so
// "+2" reads 2 and "[1 2]" the list 1). Numbers are plain decimals (no
// exponent: "1e3" reads 1); texts take the usual escapes except \u, which is
// an error; other escaped characters are dropped. Lists and maps nest at most
// kMaxDepth deep. A text it refuses raises JsonException whose message names
// the line (counted from 0) and whose inner error says what was wrong.
// Main thread only.
namespace Puppet
{
class JsonParser : public calvex::MObject
{
    CALVEX_CLASS(JsonParser, calvex::MObject);

    static constexpr int32_t kMaxDepth = 512;

    // The root value; an empty or blank text gives the null value.
    static calvex::Ref<JsonValue> Parse(std::u16string_view chars);
    static calvex::Ref<JsonValue> Parse(const calvex::Ref<calvex::Array<char16_t>>& chars);
    // UTF-8 bytes (a text asset's), decoded first; invalid sequences become U+FFFD.
    static calvex::Ref<JsonValue> ParseUtf8(std::string_view bytes);
};
} // namespace Puppet
