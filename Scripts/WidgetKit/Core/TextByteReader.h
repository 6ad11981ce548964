#pragma once

#include "Platform/Calvex/Calvex.h"
#include "Scripts/EngineAPI/Loading/TextAsset.h"
#include "Scripts/WidgetKit/Core/BufferList.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

// Reads the kit's text tables straight from their bytes, forward only: lines
// (each decoded as UTF-8 on its own), a key = value dictionary, or CSV records.
// ReadCSV fills and returns one list shared by every reader, valid until the
// next ReadCSV anywhere. A CSV text that ends inside a quoted field keeps that
// field as read so far and logs one warning naming the line where it opened.
namespace WidgetKit
{
// Hashing that finds u16string keys from views, so look-ups need no copy.
struct TextHash
{
    using is_transparent = void;
    size_t operator()(std::u16string_view text) const noexcept
    {
        return std::hash<std::u16string_view>{}(text);
    }
};
using TextDictionary =
    std::unordered_map<std::u16string, calvex::Ref<calvex::String>, TextHash, std::equal_to<>>;
using TextRow = BufferList<calvex::Ref<calvex::String>>;

class TextByteReader : public calvex::MObject
{
    CALVEX_CLASS(TextByteReader, calvex::MObject);

public:
    calvex::Ref<calvex::Array<uint8_t>> bytes;
    int32_t offset;

    // Over these bytes (kept, not copied; null reads nothing), or over the asset's.
    static calvex::Ref<TextByteReader> New(const calvex::Ref<calvex::Array<uint8_t>>& bytes);
    static calvex::Ref<TextByteReader> New(const calvex::Ref<OrvelEngine::TextAsset>& asset);

    bool CanRead() const;
    static calvex::Ref<calvex::String> DecodeText(const calvex::Ref<calvex::Array<uint8_t>>& bytes,
                                                  int32_t start, int32_t count);
    // The next line, or null at the end. With skip, control bytes (below 32)
    // before it are passed over; a line ends at the first CR or LF.
    calvex::Ref<calvex::String> ReadLine(bool skip = true);
    TextDictionary ReadDictionary();
    // The next record, or null when none is left.
    calvex::Ref<TextRow> ReadCSV();

private:
    int32_t Length() const;
    // ReadLine into a plain text; false at the end. lineStart is where the line began.
    bool NextLine(bool skip, std::u16string& line, int32_t& lineStart);
    // The 1-based line the byte at this offset is on; a CR LF pair ends one line.
    int32_t LineNumberAt(int32_t position) const;
};
} // namespace WidgetKit
