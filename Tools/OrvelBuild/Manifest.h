#pragma once

#include <toml++/toml.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A manifest error: where it is (file and line of the value) and which key,
// as the manifest writes it ("scenes[0].objects[2].position[1]").
struct ManifestError : std::runtime_error
{
    ManifestError(std::string file, size_t line, std::string key, const std::string& message)
        : std::runtime_error(message), file(std::move(file)), line(line), key(std::move(key))
    {
    }
    // "file:line: key: message"
    std::string Describe() const;

    std::string file;
    size_t line;
    std::string key;
};

// The largest manifest read, in bytes: bigger files are refused before they are read.
constexpr uint64_t kMaxManifestBytes = 64ull << 20;

// Reads and parses the manifest at path: a regular file of at most
// kMaxManifestBytes. A file that cannot be read or parsed throws a
// ManifestError (syntax errors name their line and the key "(syntax)").
toml::table ReadManifest(const std::string& path);
// The text of the manifest at path, read as ReadManifest reads it.
std::string ReadManifestText(const std::string& path);
// The same for manifest text in memory, reported under path.
toml::table ParseManifest(std::string_view text, const std::string& path);
// A part of a manifest that starts after linesBefore of its lines, parsed on its own: its nodes
// and its errors name their lines in the whole manifest.
toml::table ParseManifestPart(std::string_view text, const std::string& path, size_t linesBefore);

// The line of a manifest value in its file; values the builder makes itself have none (0).
size_t LineOf(const toml::node& value);
// The file a manifest value was read from ("" for values the builder makes itself).
std::string FileOf(const toml::node& value);
// Throws the error for a manifest value, at its line (or at fallback's where the value has none).
[[noreturn]] void FailAt(const toml::node& value, const std::string& key, const std::string& message,
                         const toml::node* fallback = nullptr);

// The value under key, or null.
const toml::node* Find(const toml::table& table, std::string_view key);
// The value at a dotted path ("m_Size.x"), null where a step is missing or no table.
const toml::node* AtPath(const toml::table& table, std::string_view path);
// A string value under key: fallback when absent (a missing key is an error without one); a value
// that is not a string, or holds a CR, LF or NUL, is an error.
std::string TextOf(const toml::table& table, const char* key, const std::string& where, const char* fallback);
// An array under key, empty when absent; anything else is an error.
const toml::array& ArrayOf(const toml::table& table, const char* key, const std::string& where);
// The table an array element or value must be.
const toml::table& TableOf(const toml::node& value, const std::string& key);
// A true or false value; anything else is an error.
bool BooleanOf(const toml::node& value, const std::string& key);
// The whole number under name from low to high, fallback when absent; anything else is an error.
int64_t IntegerIn(const toml::table& entry, const char* name, const std::string& key, int64_t fallback,
                  int64_t low, int64_t high);
// The true or false value under name, fallback when absent.
bool FlagOf(const toml::table& entry, const char* name, const std::string& key, bool fallback);
// A source file's bytes, read in one read of its size; an error at the value at, saying why ("cannot
// read <path>: a FIFO, not a file"), unless the path is a readable regular file of at most maxBytes.
// Nothing is opened in a way that waits (a FIFO without a writer) or read past the cap (/dev/zero).
std::vector<uint8_t> ReadSourceFile(const std::string& path, const toml::node& at, const std::string& key,
                                    uint64_t maxBytes);
// The same as text.
std::string ReadSourceText(const std::string& path, const toml::node& at, const std::string& key,
                           uint64_t maxBytes);
// Refuses CR, LF and NUL: names and the lines of line-based files hold none.
void CheckPlainText(const toml::node& value, const std::string& text, const std::string& key);
bool HasControlCharacter(std::string_view text);
extern const char kControlCharacterMessage[];
// "string", "integer", "array", ... as the manifest's reader calls them.
std::string KindOf(const toml::node& value);
// Whole numbers in full ("1000000"), others in six digits ("0.0001", a float bound's own digits).
std::string NumberText(double number);
// "key.name", or name alone where key is empty.
std::string Joined(const std::string& key, std::string_view name);
