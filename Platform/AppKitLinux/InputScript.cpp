/*
 * Turns script text into a list of events sorted by frame, and plays that list into a window. Each
 * line loses its comment, is split into words and goes to one of two parsers, for service lines or
 * for window input. The finished list is then sorted and its finger order checked, and only after
 * that does the caller's script change. Playback keeps no position of its own: the caller passes
 * in the index of the next event and must keep the index that comes back, or events would be
 * delivered twice.
 */
#include "Platform/AppKitLinux/InputScript.h"

#include "Platform/AppKitLinux/OfferService.h"

#include "Platform/AppKitLinux/Window.h"
#include "Platform/RegularFile.h"
#include "Platform/ResolvedPath.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace appkit
{
namespace
{
constexpr int32_t kMaxFinger = 127;
// About 600,000 events: far more than any run plays, small enough to read whole.
constexpr size_t kMaxInputScriptBytes = 16 << 20;

// The words are views into the line, not copies. ParseText and ParseServiceEvent rely on this:
// they subtract data pointers to find where the rest of the line begins, so words and line must
// come from the same buffer. Counting a carriage return as a blank lets files with CRLF line ends
// parse.
std::vector<std::string_view> SplitWords(std::string_view line)
{
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size())
    {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
            ++i;
        if (i > start)
            words.push_back(line.substr(start, i - start));
    }
    return words;
}

// The whole word must be a number: for "12x" from_chars stops at the x, the end check fails and
// the word is refused, though out already holds 12. A value too large for T, or a minus sign for
// an unsigned T, is refused too. Callers therefore drop the event on false.
template <typename T> bool ParseNumber(std::string_view word, T& out)
{
    const char* end = word.data() + word.size();
    auto result = std::from_chars(word.data(), end, out);
    return result.ec == std::errc() && result.ptr == end;
}

// from_chars reads "nan" and "inf" too; a point on the screen is finite.
bool ParseCoordinate(std::string_view word, float& out)
{
    return ParseNumber(word, out) && std::isfinite(out);
}

bool ParsePhase(std::string_view word, TouchPhase& phase)
{
    static constexpr std::array<std::pair<std::string_view, TouchPhase>, 4> kPhases{{
        {"down", TouchPhase::kBegan},
        {"move", TouchPhase::kMoved},
        {"up", TouchPhase::kEnded},
        {"cancel", TouchPhase::kCancelled},
    }};
    for (const auto& [name, value] : kPhases)
    {
        if (word == name)
        {
            phase = value;
            return true;
        }
    }
    return false;
}

// Well-formed UTF-8: shortest forms only, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text)
{
    size_t i = 0;
    while (i < text.size())
    {
        const uint8_t lead = uint8_t(text[i]);
        size_t length = 1;
        uint32_t code = lead;
        // The lead byte gives the length and the top bits of the code. The bytes E2 82 AC start
        // with 2, become 0x82 and then 0x20AC. Leads C0, C1 and F5 to FF match none of the ranges
        // and fall through to the last test, which refuses them.
        if (lead >= 0xF0 && lead <= 0xF4)
            length = 4, code = lead & 0x07u;
        else if (lead >= 0xE0 && lead <= 0xEF)
            length = 3, code = lead & 0x0Fu;
        else if (lead >= 0xC2 && lead <= 0xDF)
            length = 2, code = lead & 0x1Fu;
        else if (lead >= 0x80)
            return false;
        // Keeps text[i + k] below in range when a sequence is cut off at the end of the text.
        // Since i is below the size, the subtraction cannot wrap.
        if (text.size() - i < length)
            return false;
        for (size_t k = 1; k < length; ++k)
        {
            const uint8_t next = uint8_t(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3Fu);
        }
        // Overlong two-byte forms need no test, because leads start at C2. E0 80 80 would decode
        // to 0 and is caught as overlong; F4 90 80 80 gives 0x110000 and is above the limit.
        const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
        if (overlong || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
            return false;
        i += length;
    }
    return true;
}

// The text of a "text" line: everything after the word and one blank.
bool ParseText(std::string_view line, std::string_view word, ScriptedInput& event, std::string& error)
{
    // Starts right behind the word and drops a single blank, so "5 text  hi" with two blanks types
    // " hi" with one. Blanks at the end are kept too; only carriage returns are cut there.
    std::string_view text = line.substr(size_t(word.data() + word.size() - line.data()));
    if (!text.empty())
        text.remove_prefix(1);
    while (!text.empty() && text.back() == '\r')
        text.remove_suffix(1);
    if (text.empty())
    {
        error = "expected <frame> text <text>";
        return false;
    }
    if (!IsValidUtf8(text))
    {
        error = "the text is not UTF-8";
        return false;
    }
    event.kind = ScriptedInput::Kind::kText;
    event.text = std::string(text);
    return true;
}

// One line's event; the reason on failure lacks the line number.
bool ParseEvent(std::string_view line, const std::vector<std::string_view>& words,
                const InputScriptRules& rules, ScriptedInput& event, std::string& error)
{
    // words[0] exists because ParseInputScript skips lines without words. Frame 0 is refused,
    // since it stands for the launch and window input has no place there.
    if (!ParseNumber(words[0], event.frame) || event.frame < 1)
    {
        error = "the frame must be a number from 1";
        return false;
    }
    if (words.size() >= 2 && words[1] == "touch")
    {
        event.kind = ScriptedInput::Kind::kTouch;
        if (words.size() != 6)
        {
            error = "expected <frame> touch <finger> down|move|up|cancel <x> <y>";
            return false;
        }
        // CheckFingerSequence uses the finger as an array index, so nothing outside 0 to
        // kMaxFinger may get past this test.
        if (!ParseNumber(words[2], event.finger) || event.finger < 0 || event.finger > kMaxFinger)
        {
            error = "the finger must be a number from 0 to 127";
            return false;
        }
        if (!ParsePhase(words[3], event.phase))
        {
            error = "unknown touch phase \"" + std::string(words[3]) + "\"";
            return false;
        }
        if (!ParseCoordinate(words[4], event.location.x) || !ParseCoordinate(words[5], event.location.y))
        {
            error = "x and y must be finite numbers";
            return false;
        }
        return true;
    }
    if (words.size() >= 2 && words[1] == "key")
    {
        event.kind = ScriptedInput::Kind::kKey;
        if (words.size() != 4 || (words[2] != "down" && words[2] != "up"))
        {
            error = "expected <frame> key down|up <key name>";
            return false;
        }
        if (rules.isKeyName != nullptr && !rules.isKeyName(words[3]))
        {
            error = "unknown key name \"" + std::string(words[3]) + "\"";
            return false;
        }
        event.keyDown = words[2] == "down";
        event.keyName = std::string(words[3]);
        return true;
    }
    if (words.size() >= 2 && words[1] == "rotate")
    {
        event.kind = ScriptedInput::Kind::kRotate;
        // The word count is tested first, so words[2] is read only when it exists.
        if (words.size() != 3 || !ParseNumber(words[2], event.orientation) || event.orientation < 1 ||
            event.orientation > 4)
        {
            error = "expected <frame> rotate <orientation 1 to 4>";
            return false;
        }
        return true;
    }
    if (words.size() >= 2 && words[1] == "text")
        return ParseText(line, words[1], event, error);
    error = "expected \"touch\", \"key\", \"rotate\" or \"text\" after the frame";
    return false;
}

// A notification-service line; false (not an error) when the word after the
// frame is none of theirs.
bool IsServiceLine(const std::vector<std::string_view>& words)
{
    // These words must match the branches of ParseServiceEvent. Its last branch takes whatever is
    // left as a registration error, so a word added here without a branch there would be parsed as
    // "regerror".
    return words.size() >= 2 &&
           (words[1] == "remote" || words[1] == "local" || words[1] == "token" || words[1] == "regerror" ||
            words[1] == "accel" || words[1] == "pad" || words[1] == "offer");
}

// Appends one byte for each pair of digits, so "0aFF" gives 10 and 255. Bytes ahead of a bad pair
// stay in out when the answer is false.
bool ParseHexBytes(std::string_view hex, std::vector<uint8_t>& out)
{
    if (hex.size() % 2 != 0)
        return false;
    for (size_t i = 0; i < hex.size(); i += 2)
    {
        uint8_t byte = 0;
        const auto [end, ec] = std::from_chars(hex.data() + i, hex.data() + i + 2, byte, 16);
        // from_chars accepts "1g" as 1 and stops at the g; comparing the end pointer refuses such
        // half pairs.
        if (ec != std::errc() || end != hex.data() + i + 2)
            return false;
        out.push_back(byte);
    }
    return true;
}

bool ParsePadEvent(const std::vector<std::string_view>& words, ScriptedInput& event, std::string& error)
{
    static const std::array<std::string_view, 13> kButtons = {
        "a",     "b",         "x",         "y",        "up",       "down", "left",
        "right", "lshoulder", "rshoulder", "ltrigger", "rtrigger", "start"};
    event.kind = ScriptedInput::Kind::kPad;
    // The count covers words[2] and words[3]; each form below then asks for its exact count before
    // it reads further words.
    if (words.size() < 4 || !ParseNumber(words[2], event.pad) || event.pad < 1 || event.pad > 4)
    {
        error = "expected <frame> pad <1 to 4> connect|disconnect|down|up|stick ...";
        return false;
    }
    event.padAction = std::string(words[3]);
    const bool buttonAction = event.padAction == "down" || event.padAction == "up";
    if ((event.padAction == "connect" || event.padAction == "disconnect") && words.size() == 4)
        return true;
    // "up" and "down" are both actions and buttons, told apart by position: "5 pad 1 down up"
    // presses the button "up" of pad 1.
    if (buttonAction && words.size() == 5 &&
        std::find(kButtons.begin(), kButtons.end(), words[4]) != kButtons.end())
    {
        event.padControl = std::string(words[4]);
        return true;
    }
    // Each axis is limited to -1..1 on its own, so a corner such as 1 1 is accepted. The stick
    // values are stored before the range test, which does no harm because a refused line's event
    // is discarded.
    if (event.padAction == "stick" && words.size() == 7 && (words[4] == "left" || words[4] == "right") &&
        ParseCoordinate(words[5], event.stick[0]) && ParseCoordinate(words[6], event.stick[1]) &&
        std::abs(event.stick[0]) <= 1 && std::abs(event.stick[1]) <= 1)
    {
        event.padControl = std::string(words[4]);
        return true;
    }
    error =
        "expected <frame> pad <n> connect|disconnect, down|up <button> or stick left|right <x> <y> in -1..1";
    return false;
}

bool ParseServiceEvent(std::string_view line, const std::vector<std::string_view>& words,
                       ScriptedInput& event, std::string& error)
{
    if (!ParseNumber(words[0], event.frame))
    {
        error = "the frame must be a number from 0";
        return false;
    }
    const std::string_view kind = words[1];
    const char* rest = kind.data() + kind.size();
    // The tail is taken from the line rather than joined from words, so blanks inside JSON strings
    // survive.
    const std::string_view tail(rest, size_t(line.data() + line.size() - rest));
    if (kind == "remote" || kind == "local")
    {
        event.kind = kind == "remote" ? ScriptedInput::Kind::kRemoteNotification
                                      : ScriptedInput::Kind::kLocalNotification;
        std::string why;
        // JSON that reads well but is not an object, such as an array, is refused as well; the
        // message leaves out the colon and reason when there is none.
        if (!ReadJsonPropertyList(tail, event.notification, why) || !event.notification.IsDictionary())
        {
            error =
                "expected <frame> " + std::string(kind) + " <JSON object>" + (why.empty() ? "" : ": " + why);
            return false;
        }
        return true;
    }
    // Only "remote" and "local" may use frame 0, and both have returned by now. All kinds below
    // need a running application's frame.
    if (event.frame < 1)
    {
        error = "the frame must be a number from 1";
        return false;
    }
    if (kind == "accel")
    {
        event.kind = ScriptedInput::Kind::kAcceleration;
        if (words.size() != 5 || !ParseCoordinate(words[2], event.acceleration[0]) ||
            !ParseCoordinate(words[3], event.acceleration[1]) ||
            !ParseCoordinate(words[4], event.acceleration[2]))
        {
            error = "expected <frame> accel <x> <y> <z>, finite numbers";
            return false;
        }
        return true;
    }
    if (kind == "pad")
        return ParsePadEvent(words, event, error);
    if (kind == "offer")
    {
        event.kind = ScriptedInput::Kind::kOffer;
        // IsServiceLine has made sure of two words, so begin() + 2 is valid; for a bare "offer"
        // the list is empty and IsCommand decides on it.
        event.offerWords.assign(words.begin() + 2, words.end());
        if (!OfferService::IsCommand(event.offerWords))
        {
            error = "expected <frame> offer connect|refuse|content NAME|withdraw NAME|dismiss NAME|video "
                    "start|video fail TEXT|video complete|purchase NAME PRODUCT|reward NAME ITEM "
                    "QUANTITY|earned CURRENCY AMOUNT";
            return false;
        }
        return true;
    }
    if (kind == "token")
    {
        event.kind = ScriptedInput::Kind::kDeviceToken;
        if (words.size() != 3 || !ParseHexBytes(words[2], event.deviceToken))
        {
            error = "expected <frame> token <hex digits, two a byte>";
            return false;
        }
        return true;
    }
    // Only "regerror" is left here.
    event.kind = ScriptedInput::Kind::kRegistrationError;
    // The description runs from the third word to the end of the line with its inner blanks
    // intact. Without a third word the optional stays unset, which differs from an empty
    // description.
    if (words.size() > 2)
        event.errorDescription = std::string(line.substr(size_t(words[2].data() - line.data())));
    while (event.errorDescription && !event.errorDescription->empty() &&
           (event.errorDescription->back() == ' ' || event.errorDescription->back() == '\t' ||
            event.errorDescription->back() == '\r'))
        event.errorDescription->pop_back();
    return true;
}

// Fingers must land before they move or lift, in frame order.
bool CheckFingerSequence(const InputScript& script, std::string& error)
{
    // Runs on the sorted list, because lines may stand in the file in another order than their
    // frames. Fingers start up, and one still down at the end of the script is accepted.
    std::array<bool, kMaxFinger + 1> down{};
    for (const ScriptedInput& event : script.events)
    {
        if (event.kind != ScriptedInput::Kind::kTouch)
            continue;
        bool& isDown = down[size_t(event.finger)];
        const bool landing = event.phase == TouchPhase::kBegan;
        // One comparison finds both mistakes: landing while down (true, true) and moving, lifting
        // or cancelling while up (false, false).
        if (landing == isDown)
        {
            error = std::to_string(event.line) + ": finger " + std::to_string(event.finger) +
                    (landing ? " lands while it is down" : " is not down") + " at frame " +
                    std::to_string(event.frame);
            return false;
        }
        // A move leaves the state alone; a landing sets it, and a lift or cancel clears it.
        if (landing || event.phase == TouchPhase::kEnded || event.phase == TouchPhase::kCancelled)
            isDown = landing;
    }
    return true;
}
} // namespace

bool ParseInputScript(std::string_view text, InputScript& out, std::string& error,
                      const InputScriptRules& rules)
{
    // Events gather in a local script, so that a failure on a later line, or in the finger check,
    // leaves the caller's script untouched.
    InputScript script;
    size_t lineNumber = 0;
    while (!text.empty())
    {
        ++lineNumber;
        // A last line without a newline makes find answer npos, which the clamp turns into the
        // rest of the text. For "ab\ncd" the first pass takes 2 characters and removes 3; the
        // second takes 2 and removes min(3, 2), which ends the loop.
        const size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        if (const size_t hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        const std::vector<std::string_view> words = SplitWords(line);
        if (words.empty())
            continue;
        ScriptedInput event;
        event.line = lineNumber;
        const bool parsed = IsServiceLine(words) ? ParseServiceEvent(line, words, event, error)
                                                 : ParseEvent(line, words, rules, event, error);
        if (!parsed)
        {
            error = std::to_string(lineNumber) + ": " + error;
            return false;
        }
        script.events.push_back(std::move(event));
    }
    // The sort must be stable: a finger's "down" and "up" in the same frame would otherwise be
    // free to change places. The finger check and the delivery both depend on this order.
    std::stable_sort(script.events.begin(), script.events.end(),
                     [](const ScriptedInput& a, const ScriptedInput& b) { return a.frame < b.frame; });
    // The reason already starts with the line number kept in the event, so none is put in front
    // here.
    if (!CheckFingerSequence(script, error))
        return false;
    out = std::move(script);
    return true;
}

bool LoadInputScript(const std::string& path, InputScript& out, std::string& error,
                     const InputScriptRules& rules)
{
    std::string text;
    std::string why;
    if (!ReadRegularFile(path.c_str(), kMaxInputScriptBytes, text, why))
    {
        error = "cannot read \"" + ResolvedPath(path) + "\": " + why;
        return false;
    }
    if (!ParseInputScript(text, out, error, rules))
    {
        // The parser's "3: ..." becomes "PATH:3: ...".
        error = path + ":" + error;
        return false;
    }
    return true;
}

// Delivers from next up to the first event of a later frame, all stamped with the same time. The
// test is "at most" and not "equal", so events of frames the caller skipped arrive late but in
// order instead of blocking the rest. With next at the end of the list nothing is sent and next
// comes back unchanged.
size_t DeliverScriptedInput(const InputScript& script, size_t next, uint64_t frame, double now,
                            Window& window, ScriptedServiceDelivery services)
{
    const auto& events = script.events;
    for (; next < events.size() && events[next].frame <= frame; ++next)
    {
        const ScriptedInput& event = events[next];
        switch (event.kind)
        {
        case ScriptedInput::Kind::kTouch:
            window.SendTouch(event.finger, event.phase, event.location, now);
            break;
        case ScriptedInput::Kind::kKey:
            window.SendPress(event.keyName, event.keyDown);
            break;
        case ScriptedInput::Kind::kRotate:
            window.RotateDevice(event.orientation);
            break;
        case ScriptedInput::Kind::kText:
            window.SendText(event.text);
            break;
        // The remaining kinds are service events. A new kind meant for the window needs its own
        // case above, or it ends up here.
        default:
            // Without a handler the event is dropped but still counted as delivered, since the
            // loop moves on past it.
            if (services != nullptr)
                services(event, now);
            break;
        }
    }
    return next;
}
} // namespace appkit
