/*
 * Keeps ordered entries of key, value and comment, filled from text or by Set and written out as
 * UTF-8. m_Items holds the entries in order and m_Index maps each key to its position there; both
 * grow in Add and are emptied in Clear, which keeps them in step. The getters and Set reach an
 * entry through Find, which also refuses a closed file. ParseRows stands apart: it is static,
 * touches no entries and shares just the line splitting and the comment marker.
 */
#include "Scripts/Game/KeyValueFile.h"

#include "Platform/Calvex/CompositeFormat.h"
#include "Platform/Calvex/Exception.h"
#include "Platform/Calvex/PrimitiveTexts.h"
#include "Platform/Calvex/StringServices.h"
#include "Platform/Calvex/StringSplits.h"
#include "Scripts/EngineAPI/Core/Debug.h"
#include "Scripts/EngineAPI/Loading/Resources.h"
#include "Scripts/EngineAPI/Loading/TextAsset.h"
#include "Scripts/EngineAPI/Platform/Application.h"

#include <cstdio>
#include <fstream>

using calvex::Ref;
using calvex::String;

namespace TouchGame
{
namespace
{
// Reading accepts a colon as well, but saving writes this separator for every pair, so a pair read
// with a colon is saved with an equals sign.
constexpr const char* kKeyValueSeparator = "=";
constexpr const char* kCommentGap = " ";
constexpr const char* kFileSuffix = ".txt";
constexpr int32_t kWritablePlatforms[] = {0, 2, 7};

Ref<String> Empty()
{
    return calvex::NewString(std::u16string_view());
}

Ref<calvex::Array<Ref<String>>> PairSeparators()
{
    Ref<calvex::Array<Ref<String>>> separators = calvex::Array<Ref<String>>::New(2);
    (*separators)[0] = calvex::NewString(std::u16string_view(u"="));
    (*separators)[1] = calvex::NewString(std::u16string_view(u":"));
    return separators;
}

// The position tells the kinds of line apart: 0 is a whole comment line, a positive value is a
// comment after other text, and -1 is no comment. "a=1#x" gives 3.
int32_t MarkerIn(std::u16string_view line)
{
    const size_t found = line.find(KeyValueFile::kCommentMarker);
    return found == std::u16string_view::npos ? -1 : static_cast<int32_t>(found);
}

void LogError(const std::string& text)
{
    OrvelEngine::Debug::LogError(Ref<calvex::MObject>(String::FromUtf8(text).Get()));
}

// A file name inside the folder: no separator, NUL, "." or "..".
bool UsableName(std::u16string_view name)
{
    if (name.empty() || name == u"." || name == u"..")
        return false;
    // The explicit length of 3 keeps the NUL in the set; a view built from the bare literal would
    // end in front of it.
    return name.find_first_of(std::u16string_view(u"/\\\0", 3)) == std::u16string_view::npos;
}
} // namespace

void KeyValueEntry::Reflect(calvex::ClassBuilder<KeyValueEntry>& r)
{
    r.Field("value", &KeyValueEntry::value, calvex::FA::Private);
    r.Field("comment", &KeyValueEntry::comment, calvex::FA::Private);
    r.Property("value", &KeyValueEntry::get_value, &KeyValueEntry::set_value);
    r.Property("comment", &KeyValueEntry::get_comment, &KeyValueEntry::set_comment);
}

void KeyValueFile::Reflect(calvex::ClassBuilder<KeyValueFile>& r)
{
    r.Field("resourceName", &KeyValueFile::resourceName, calvex::FA::Private);
    r.Native(&KeyValueFile::m_Items);
    r.Native(&KeyValueFile::m_Index);
    r.Native(&KeyValueFile::m_Closed);
    r.Method("Load", &KeyValueFile::Load);
    r.Method("Save", &KeyValueFile::Save);
    r.Method("Close", &KeyValueFile::Close);
}

Ref<KeyValueFile> KeyValueFile::New(const Ref<String>& name)
{
    Ref<KeyValueFile> file = calvex::New<KeyValueFile>();
    file->resourceName = name;
    return file;
}

void KeyValueFile::CheckOpen() const
{
    if (m_Closed)
        calvex::RaiseNullReference("The key-value file was closed");
}

// The pointer is borrowed from the reference in m_Items, so it must not be kept across Clear. A
// closed file is reported before a null key.
KeyValueEntry* KeyValueFile::Find(const Ref<String>& key)
{
    CheckOpen();
    if (key.IsNull())
        calvex::RaiseFormatted(calvex::SystemExceptionClass("ArgumentNullException"), "%s",
                               "Value cannot be null.\nParameter name: key");
    // The transparent hash lets the map be searched with a view, without building a string for
    // each lookup.
    const auto found = m_Index.find(key->View());
    return found == m_Index.end() ? nullptr : m_Items[found->second].entry.Get();
}

// The size before the push is the position the new item will get, so the index is stored first.
// When the key exists, emplace changes nothing and the first value stands. There is no open check
// here; Parse and Set have done it by then.
bool KeyValueFile::Add(const Ref<String>& key, const Ref<String>& value, const Ref<String>& comment)
{
    if (!m_Index.emplace(std::u16string(key->View()), m_Items.size()).second)
        return false;
    Ref<KeyValueEntry> entry = calvex::New<KeyValueEntry>();
    entry->value = value;
    entry->comment = comment;
    m_Items.push_back(Item{key, entry});
    return true;
}

// Both containers go together: an index entry left behind would point past the end of m_Items.
void KeyValueFile::Clear()
{
    m_Items.clear();
    m_Index.clear();
}

bool KeyValueFile::Load()
{
    CheckOpen();
    Ref<OrvelEngine::Object> found = OrvelEngine::Resources::Load(resourceName);
    if (found.IsNull())
        return false;
    // The type is checked before the static_cast below, which performs no check of its own.
    if (!calvex::IsInstanceOf(found.Get(), calvex::ClassOf<OrvelEngine::TextAsset>()))
        calvex::RaiseInvalidCast(found->GetClass(), calvex::ClassOf<OrvelEngine::TextAsset>());
    Parse(static_cast<OrvelEngine::TextAsset*>(found.Get())->get_text(), true);
    return true;
}

// Without clear the text is merged into the present entries, and a pair whose key is already there
// is ignored: after "a=1", a later "a=2" leaves 1.
void KeyValueFile::Parse(const Ref<String>& text, bool clear)
{
    CheckOpen();
    if (clear)
        Clear();
    const Ref<calvex::Array<Ref<String>>> lines = calvex::StringSplitAtLineBreaks(text.Get());
    const Ref<calvex::Array<Ref<String>>> separators = PairSeparators();
    for (uint32_t index = 0; index < lines->Length(); ++index)
    {
        const Ref<String>& line = (*lines)[index];
        // Blank lines are skipped but still counted, so the index in a comment's key is the line's
        // place in the whole text.
        if (line->Length() == 0)
            continue;
        const int32_t marker = MarkerIn(line->View());
        if (marker == 0)
        {
            // A comment on the fifth line gets the key "#4". No pair read here can clash with it,
            // because a pair's text is cut off before the first marker.
            const std::string key = String::FromUtf16(kCommentMarker)->ToUtf8() + std::to_string(index);
            if (!Add(String::FromUtf8(key), Empty(), line))
                calvex::RaiseFormatted(calvex::SystemExceptionClass("ArgumentException"),
                                       "An item with the same key has already been added. Key: %s",
                                       key.c_str());
            continue;
        }
        Ref<String> pair = line;
        Ref<String> comment = Empty();
        if (marker > 0)
        {
            // The comment keeps its marker: "a=1#x" has the marker at 3 and splits into "a=1" and
            // "#x", which saving can write back as it stands.
            comment = calvex::StringSubstring(line.Get(), marker);
            pair = calvex::StringSubstring(line.Get(), 0, marker);
        }
        // Empty parts are dropped before the count, so "a==1" still reads as "a" and "1", while
        // "abc" gives one part and "a=b=c" three, and both are skipped.
        const Ref<calvex::Array<Ref<String>>> parts =
            calvex::StringSplit(pair.Get(), separators.Get(), calvex::StringSplitOptions::RemoveEmptyEntries);
        // A value holding a separator splits into more parts; such a line cannot be read.
        if (parts->Length() == 2)
            Add((*parts)[0], (*parts)[1], comment);
    }
}

void KeyValueFile::Set(const Ref<String>& key, const Ref<calvex::MObject>& value)
{
    const Ref<String> text =
        String::FromUtf16(value.IsNull() ? std::u16string() : calvex::ObjectText(value.Get()));
    // An existing entry is changed in place, so it keeps its position and a reference obtained
    // from EntryAt sees the new value. A new key goes to the end.
    if (KeyValueEntry* entry = Find(key))
        entry->value = text;
    else
        Add(key, text, Empty());
}

Ref<String> KeyValueFile::GetString(const Ref<String>& key)
{
    KeyValueEntry* entry = Find(key);
    return entry == nullptr ? Empty() : entry->value;
}

int32_t KeyValueFile::GetInt(const Ref<String>& key)
{
    KeyValueEntry* entry = Find(key);
    return entry == nullptr ? 0 : calvex::Int32::Parse(entry->value);
}

float KeyValueFile::GetFloat(const Ref<String>& key)
{
    KeyValueEntry* entry = Find(key);
    return entry == nullptr ? 0.0f : calvex::Single::Parse(entry->value);
}

bool KeyValueFile::GetBool(const Ref<String>& key)
{
    KeyValueEntry* entry = Find(key);
    // The parse runs just for a key that was found; a missing key gives false without reaching it.
    return entry != nullptr && calvex::Boolean::Parse(entry->value);
}

bool KeyValueFile::TryGetString(const Ref<String>& key, Ref<String>& result)
{
    KeyValueEntry* entry = Find(key);
    result = entry == nullptr ? Empty() : entry->value;
    return entry != nullptr;
}

// False means that the key is missing, and result is then 0. A malformed value does not give
// false: the parse raises before result is assigned.
bool KeyValueFile::TryGetInt(const Ref<String>& key, int32_t& result)
{
    KeyValueEntry* entry = Find(key);
    result = entry == nullptr ? 0 : calvex::Int32::Parse(entry->value);
    return entry != nullptr;
}

bool KeyValueFile::TryGetFloat(const Ref<String>& key, float& result)
{
    KeyValueEntry* entry = Find(key);
    result = entry == nullptr ? 0.0f : calvex::Single::Parse(entry->value);
    return entry != nullptr;
}

bool KeyValueFile::TryGetBool(const Ref<String>& key, bool& result)
{
    KeyValueEntry* entry = Find(key);
    result = entry != nullptr && calvex::Boolean::Parse(entry->value);
    return entry != nullptr;
}

// The text opens with the UTF-8 byte order mark, and each entry ends with a line feed, the last
// one included.
std::string KeyValueFile::Contents() const
{
    std::string out = "\xEF\xBB\xBF";
    for (const Item& item : m_Items)
    {
        // A marker in the key means a whole comment line. Its key was made up while parsing, so
        // the stored line is written alone.
        if (MarkerIn(item.key->View()) >= 0)
            out += item.entry->comment->ToUtf8();
        else
            out += item.key->ToUtf8() + kKeyValueSeparator + item.entry->value->ToUtf8() + kCommentGap +
                   item.entry->comment->ToUtf8();
        out += '\n';
    }
    return out;
}

bool KeyValueFile::Save()
{
    return SaveOn(OrvelEngine::Application::get_platform(),
                  OrvelEngine::Application::get_persistentDataPath()->ToUtf8());
}

// The platform and the name are settled before the disk is touched. Taking both platform and
// folder as arguments keeps this method independent of the running application; Save supplies the
// real ones.
bool KeyValueFile::SaveOn(int32_t platform, const std::string& folder)
{
    CheckOpen();
    bool writable = false;
    for (int32_t code : kWritablePlatforms)
        writable = writable || code == platform;
    if (!writable)
        return false;
    if (resourceName.IsNull() || !UsableName(resourceName->View()))
    {
        LogError("A key-value file is not saved under the name \"" +
                 (resourceName.IsNull() ? std::string() : resourceName->ToUtf8()) +
                 "\": a file name has no folder separator, NUL, \".\" or \"..\"");
        return false;
    }
    // With the folder "/d" and the name "opts" the target is "/d/opts.txt" and the temporary file
    // "/d/opts.txt.part". Both lie in one folder, so the rename need not cross file systems.
    const std::string path = folder + "/" + resourceName->ToUtf8() + kFileSuffix;
    const std::string written = path + ".part";
    {
        std::ofstream out(written, std::ios::binary | std::ios::trunc);
        const std::string contents = Contents();
        out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
        // Closing flushes the buffer, so a full disk may show up only now; the stream is therefore
        // tested after the close. The same test catches a file that did not open.
        out.close();
        if (!out)
        {
            std::remove(written.c_str());
            LogError("The key-value file " + path + " could not be written");
            return false;
        }
    }
    if (std::rename(written.c_str(), path.c_str()) != 0)
    {
        // The temporary file is removed on this path too, so a failed save leaves no partial file
        // beside the old one.
        std::remove(written.c_str());
        LogError("The key-value file " + path + " could not replace the old one");
        return false;
    }
    return true;
}

// Save needs the entries and an open file, so it comes first and the flag is set last. The entries
// are dropped whatever Save returned. A second Close raises, through the open check in SaveOn.
void KeyValueFile::Close()
{
    Save();
    Clear();
    m_Closed = true;
}

int32_t KeyValueFile::Count()
{
    CheckOpen();
    return static_cast<int32_t>(m_Items.size());
}

// Positions include whole comment lines, whose keys are the made-up ones such as "#4". A negative
// index is ruled out before the cast to size_t.
Ref<String> KeyValueFile::KeyAt(int32_t index)
{
    CheckOpen();
    if (index < 0 || static_cast<size_t>(index) >= m_Items.size())
        calvex::RaiseIndexOutOfRange();
    return m_Items[static_cast<size_t>(index)].key;
}

Ref<KeyValueEntry> KeyValueFile::EntryAt(int32_t index)
{
    CheckOpen();
    if (index < 0 || static_cast<size_t>(index) >= m_Items.size())
        calvex::RaiseIndexOutOfRange();
    // This is the stored entry itself, so a change made through it appears in the next save.
    return m_Items[static_cast<size_t>(index)].entry;
}

Ref<KeyValueFile::Rows> KeyValueFile::ParseRows(const Ref<String>& text,
                                                const Ref<calvex::Array<Ref<String>>>& separators)
{
    Ref<Rows> rows = Rows::New();
    const Ref<calvex::Array<Ref<String>>> lines = calvex::StringSplitAtLineBreaks(text.Get());
    for (uint32_t index = 0; index < lines->Length(); ++index)
    {
        const Ref<String>& line = (*lines)[index];
        // Unlike Parse, a marker anywhere drops the entire line: with a comma as separator,
        // "a,b#x" gives no row, not the row "a", "b".
        if (line->Length() == 0 || MarkerIn(line->View()) >= 0)
            continue;
        Ref<Row> parts =
            calvex::StringSplit(line.Get(), separators.Get(), calvex::StringSplitOptions::RemoveEmptyEntries);
        // A line made of separators alone has no parts left and adds no row, so callers can read
        // part 0 of any row.
        if (parts->Length() > 0)
            rows->Add(parts);
    }
    return rows;
}
} // namespace TouchGame
