#pragma once

#include "Platform/Calvex/Array.h"
#include "Platform/Calvex/Calvex.h"
#include "Platform/Calvex/List.h"
#include "Platform/Calvex/String.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace TouchGame
{
// One value of a key-value file and the comment that follows it (for a comment line, the whole line).
class KeyValueEntry : public calvex::MObject
{
    CALVEX_CLASS(KeyValueEntry, calvex::MObject);

public:
    calvex::Ref<calvex::String> value;
    calvex::Ref<calvex::String> comment;

    calvex::Ref<calvex::String> get_value() const { return value; }
    void set_value(calvex::Ref<calvex::String> text) { value = std::move(text); }
    calvex::Ref<calvex::String> get_comment() const { return comment; }
    void set_comment(calvex::Ref<calvex::String> text) { comment = std::move(text); }
};

// A small text file of "key=value" or "key:value" lines with "#" comments, read from a text resource
// and written back as documents/<name>.txt on the platforms with a writable folder (0, 2 and 7). Every
// whole comment line is kept as an entry of its own, under "#" and its line index, so a rewritten file
// still holds it; entries enumerate in the order they were added. The typed getters use the class
// library's parses (a malformed value raises FormatException); a missing key gives the default. Keys and
// values keep the spaces around them as split. After Close the object is unusable (null reference).
class KeyValueFile : public calvex::MObject
{
    CALVEX_CLASS(KeyValueFile, calvex::MObject);

public:
    template <class T> using Ref = calvex::Ref<T>;
    using Row = calvex::Array<Ref<calvex::String>>;
    using Rows = calvex::List<Ref<Row>>;

    static constexpr std::u16string_view kCommentMarker = u"#";

    Ref<calvex::String> resourceName;

    static Ref<KeyValueFile> New(const Ref<calvex::String>& resourceName = {});

    // False, with the entries untouched, when the resource is missing; a resource that is no text asset
    // raises InvalidCastException.
    bool Load();
    // A comment line whose key is already present raises ArgumentException (parsing twice unclear).
    void Parse(const Ref<calvex::String>& text, bool clear);
    // Null stores the empty text; an existing key keeps its comment.
    void Set(const Ref<calvex::String>& key, const Ref<calvex::MObject>& value);

    Ref<calvex::String> GetString(const Ref<calvex::String>& key);
    int32_t GetInt(const Ref<calvex::String>& key);
    float GetFloat(const Ref<calvex::String>& key);
    bool GetBool(const Ref<calvex::String>& key);
    bool TryGetString(const Ref<calvex::String>& key, Ref<calvex::String>& result);
    bool TryGetInt(const Ref<calvex::String>& key, int32_t& result);
    bool TryGetFloat(const Ref<calvex::String>& key, float& result);
    bool TryGetBool(const Ref<calvex::String>& key, bool& result);

    // True when the file was written. Nothing is written on other platforms (false, silently); a name
    // that would leave the documents folder, or a failed write, is logged and gives false. The file is
    // written beside the old one and renamed over it, so a crash leaves the old file whole.
    bool Save();
    bool SaveOn(int32_t platform, const std::string& folder);
    void Close();

    // The entries in enumeration order (the order a saved file has).
    int32_t Count();
    Ref<calvex::String> KeyAt(int32_t index);
    Ref<KeyValueEntry> EntryAt(int32_t index);

    // The rows of the text's lines without the comment marker, split at the separators (empty parts
    // dropped), each with at least one part.
    static Ref<Rows> ParseRows(const Ref<calvex::String>& text,
                               const Ref<calvex::Array<Ref<calvex::String>>>& separators);

private:
    struct TextHash
    {
        using is_transparent = void;
        size_t operator()(std::u16string_view text) const noexcept
        {
            return std::hash<std::u16string_view>{}(text);
        }
    };
    struct Item
    {
        Ref<calvex::String> key;
        Ref<KeyValueEntry> entry;
    };

    std::vector<Item> m_Items;
    std::unordered_map<std::u16string, size_t, TextHash, std::equal_to<>> m_Index;
    bool m_Closed = false;

    void CheckOpen() const;
    KeyValueEntry* Find(const Ref<calvex::String>& key);
    // False when the key was present (nothing added).
    bool Add(const Ref<calvex::String>& key, const Ref<calvex::String>& value,
             const Ref<calvex::String>& comment);
    void Clear();
    std::string Contents() const;
};
} // namespace TouchGame
