#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// JSON text in the subset the character library's own reader takes as written: strings escape only the
// quote, the backslash and the five control characters with a letter escape (never "\u"), numbers are plain
// decimals (no exponent, no '+'), the shortest that reads back to the same float. Members keep the order
// they are added in; the text is indented two spaces a level.
namespace PuppetWriter
{
class JsonText
{
public:
    JsonText& BeginObject();
    JsonText& EndObject();
    JsonText& BeginArray();
    JsonText& EndArray();
    // The member name of the next value, inside an object.
    JsonText& Key(std::string_view name);
    JsonText& String(std::string_view text);
    JsonText& Number(float value);
    JsonText& Integer(int64_t value);

    // The text so far, ending in a line feed once the outer value is closed.
    const std::string& Text() const { return text_; }

private:
    void BeforeValue();
    void Open(char bracket);
    void Close(char bracket);
    void NewLine();

    std::string text_;
    // Per open container: whether it holds a value yet.
    std::vector<bool> filled_;
    bool afterKey_ = false;
};

// Why the library's reader would not read the UTF-8 text back as it is (a character that is neither ASCII
// nor readable there: its 16-bit unit's low byte is a quote or a backslash, which the reader acts on), or
// none when it reads back whole.
[[nodiscard]] std::optional<std::string> UnreadableInJson(std::string_view text);
} // namespace PuppetWriter
