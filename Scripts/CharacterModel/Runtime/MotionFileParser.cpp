/*
 * Turns the bytes of a motion text into a KeyframeMotion in one forward pass. Parse creates the
 * motion and hands it to a Reader, whose Run picks a handler from the byte it stands on; each
 * handler returns the position where its line ends, and Run goes on from there. Parameter lines
 * append entries as they are read, while one-line fade times are gathered in two lists and passed
 * on after the last line. Parse then works out the duration, which needs the final frame count and
 * rate.
 */
#include "Scripts/CharacterModel/Runtime/MotionFileParser.h"

#include "Scripts/CharacterModel/CharacterTexts.h"
#include "Scripts/CharacterModel/Runtime/KeyframeMotion.h"
#include "Scripts/CharacterModel/Runtime/PuppetLog.h"
#include "Scripts/CharacterModel/Runtime/PuppetMath.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Puppet::MotionFileParser
{
namespace
{
using Text = calvex::Ref<calvex::String>;

// NewParam cuts this many bytes off a layout line to get its name, so a prefix text of another
// length must stop the build.
constexpr size_t kLayoutPrefixLength = 7;
static_assert(std::char_traits<char>::length(kMotionLayoutPrefix) == kLayoutPrefixLength);

bool IsLineEnd(uint8_t b)
{
    return b == '\n' || b == '\r';
}

bool IsSeparator(uint8_t b)
{
    return b == ' ' || b == '\t' || b == ',';
}

bool IsDigit(uint8_t b)
{
    return b >= '0' && b <= '9';
}

// A byte read as a Latin-1 character that is a letter, as the scripts' text
// services classify it: the ASCII letters and most of the upper half.
bool IsLetter(uint8_t b)
{
    if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'))
        return true;
    return b == 0xAA || b == 0xB5 || b == 0xBA || (b >= 0xC0 && b != 0xD7 && b != 0xF7);
}

struct FadeEntry
{
    Text name;
    int32_t millis;
};

// Insertion-ordered; a name given again replaces its earlier time.
void SetFade(std::vector<FadeEntry>& fades, const Text& name, int32_t millis)
{
    for (FadeEntry& fade : fades)
        if (fade.name == name)
        {
            fade.millis = millis;
            return;
        }
    fades.push_back({name, millis});
}

// One parse of one file into one motion.
class Reader
{
public:
    Reader(const uint8_t* bytes, int32_t size, KeyframeMotion& motion)
        : m_Bytes(bytes), m_Size(size), m_Motion(motion)
    {
    }

    void Run()
    {
        int32_t at = 0;
        while (at < m_Size)
        {
            // Handlers stop on the line break itself, which the last branch then skips. That
            // branch moves on by one byte, not one line: in "12abc=3" the digits are passed over
            // and "abc=3" is read as a parameter line.
            const uint8_t b = m_Bytes[at];
            if (b == '#')
                at = LineEnd(at);
            else if (b == '$')
                at = Directive(at);
            else if (IsLetter(b) || b == '_')
                at = ParameterLine(at);
            else
                ++at;
        }
        // By now every parameter line is in the motion, so a fade directive may stand above or
        // below the line it names.
        for (const FadeEntry& fade : m_FadeIns)
            m_Motion.SetParamFadeIn(fade.name, fade.millis);
        for (const FadeEntry& fade : m_FadeOuts)
            m_Motion.SetParamFadeOut(fade.name, fade.millis);
    }

private:
    int32_t LineEnd(int32_t at) const
    {
        while (at < m_Size && !IsLineEnd(m_Bytes[at]))
            ++at;
        return at;
    }

    int32_t Find(uint8_t wanted, int32_t from, int32_t end) const
    {
        while (from < end && m_Bytes[from] != wanted)
            ++from;
        return from;
    }

    Text TextOf(int32_t from, int32_t to) const
    {
        return calvex::NewString(
            std::string_view(reinterpret_cast<const char*>(m_Bytes + from), static_cast<size_t>(to - from)));
    }

    // The last of the numbers from 'from', up to the first byte that is
    // neither a separator nor a number; false when there is none.
    bool LastNumber(int32_t from, int32_t end, double* value) const
    {
        bool found = false;
        while (from < end)
        {
            if (IsSeparator(m_Bytes[from]))
            {
                ++from;
                continue;
            }
            int32_t next = from;
            const double number = ReadNumber(m_Bytes, end, from, &next);
            // No progress means no number here, and going on would loop for ever. "30, 60" gives
            // 60, but "30 x 60" gives 30.
            if (next == from)
                break;
            *value = number;
            found = true;
            from = next;
        }
        return found;
    }

    // Splits the line at its first '='; a name starts after the last ':' before it. In
    // "$fadein:ARM=500" with at = 0, the keyword ends at 7, the name starts at 8 and the '=' is at
    // 11. A directive without '=' or without a number changes nothing.
    int32_t Directive(int32_t at)
    {
        const int32_t end = LineEnd(at);
        int32_t equals = at + 1;
        int32_t nameStart = -1;
        for (; equals < end && m_Bytes[equals] != '='; ++equals)
            if (m_Bytes[equals] == ':')
                nameStart = equals + 1;
        double value = 0.0;
        if (equals == end || !LastNumber(equals + 1, end, &value))
            return end;
        const auto keyword = [&](const char* word, int32_t length)
        {
            // For a non-empty word StartsWith succeeds only when a byte follows it, so the ':'
            // test stays within the data.
            return StartsWith(m_Bytes, m_Size, at + 1, word) &&
                   (equals == at + 1 + length || m_Bytes[at + 1 + length] == ':');
        };
        if (equals == at + 4 && StartsWith(m_Bytes, m_Size, at + 1, kMotionFpsDirective))
        {
            if (value > 5.0 && value < 121.0)
                m_Motion.fps = static_cast<float>(value);
        }
        else if (keyword(kMotionFadeInDirective, 6))
            Fade(at + 7, equals, nameStart, value, m_Motion.fadeInMillis, m_FadeIns);
        else if (keyword(kMotionFadeOutDirective, 7))
            Fade(at + 8, equals, nameStart, value, m_Motion.fadeOutMillis, m_FadeOuts);
        return end;
    }

    // The motion's time when the '=' is at the keyword's end, else one line's.
    void Fade(int32_t keywordEnd, int32_t equals, int32_t nameStart, double value, int32_t& motionMillis,
              std::vector<FadeEntry>& lines) const
    {
        // A negative time is ignored for the whole motion but recorded for one line, where -1
        // equals MotionParam::kUseMotionFade.
        if (equals != keywordEnd)
            SetFade(lines, TextOf(nameStart, equals), PuppetMath::SaturateToInt(value));
        else if (value >= 0.0)
            motionMillis = PuppetMath::SaturateToInt(value);
    }

    int32_t ParameterLine(int32_t at)
    {
        const int32_t end = LineEnd(at);
        const int32_t equals = Find('=', at, end);
        if (equals == end)
            return end;
        // The entry joins the motion before its values are read, so "ARM=" still yields one, with
        // an empty array. Its name runs right up to the '=', blanks included.
        const calvex::Ref<MotionParam> param = NewParam(at, equals);
        m_Values.clear();
        int32_t from = equals + 1;
        while (from < end)
        {
            if (IsSeparator(m_Bytes[from]))
            {
                ++from;
                continue;
            }
            int32_t next = from;
            const double number = ReadNumber(m_Bytes, end, from, &next);
            if (next == from)
            {
                PuppetLog::Log(kMotionBadValueTemplate, {param->name});
                break;
            }
            m_Values.push_back(static_cast<float>(number));
            from = next;
        }
        param->values = calvex::Array<float>::New(static_cast<int64_t>(m_Values.size()));
        std::copy(m_Values.begin(), m_Values.end(), param->values->Elements());
        // Lines may differ in length; the longest sets the motion's frame count.
        m_Motion.frameCount = std::max(m_Motion.frameCount, static_cast<int32_t>(m_Values.size()));
        return end;
    }

    // The line's entry, named and of its kind, appended to the motion.
    calvex::Ref<MotionParam> NewParam(int32_t at, int32_t equals)
    {
        int32_t kind = MotionParam::kParameter;
        int32_t nameStart = at;
        // A visibility line keeps its prefix in the name; a layout line loses it, even when
        // LayoutKind finds no known key and falls back to kParameter.
        if (StartsWith(m_Bytes, m_Size, at, kMotionVisibilityPrefix))
            kind = MotionParam::kVisibility;
        else if (StartsWith(m_Bytes, m_Size, at, kMotionLayoutPrefix))
        {
            nameStart = at + static_cast<int32_t>(kLayoutPrefixLength);
            kind = LayoutKind(nameStart);
        }
        const calvex::Ref<MotionParam> param = calvex::New<MotionParam>(TextOf(nameStart, equals), kind);
        m_Motion.params->Add(param);
        return param;
    }

    int32_t LayoutKind(int32_t at) const
    {
        struct Key
        {
            const char* text;
            int32_t kind;
        };
        // Checked in this order.
        static constexpr Key kKeys[] = {{kMotionLayoutScaleX, 102},  {kMotionLayoutScaleY, 103},
                                        {kMotionLayoutX, 104},       {kMotionLayoutY, 105},
                                        {kMotionLayoutAnchorX, 100}, {kMotionLayoutAnchorY, 101}};
        // Keys match by prefix alone and the first hit wins, so a key that begins another has to
        // come after it.
        for (const Key& key : kKeys)
            if (StartsWith(m_Bytes, m_Size, at, key.text))
                return key.kind;
        return MotionParam::kParameter;
    }

    const uint8_t* m_Bytes;
    int32_t m_Size;
    KeyframeMotion& m_Motion;
    std::vector<float> m_Values;
    std::vector<FadeEntry> m_FadeIns;
    std::vector<FadeEntry> m_FadeOuts;
};
} // namespace

bool StartsWith(const uint8_t* bytes, int32_t size, int32_t position, std::string_view text)
{
    // Text ending exactly at size is refused: with size 7, position 1 and six bytes the sum is 7,
    // so the result is false. Adding in 64 bits keeps the sum from overflowing.
    if (static_cast<int64_t>(position) + static_cast<int64_t>(text.size()) >= size)
        return text.empty();
    return std::memcmp(bytes + position, text.data(), text.size()) == 0;
}

double ReadNumber(const uint8_t* bytes, int32_t end, int32_t position, int32_t* next)
{
    int32_t at = position;
    const bool negative = at < end && bytes[at] == '-';
    if (negative)
        ++at;
    double value = 0.0;
    // Counts digits on both sides of the point, so "5." and ".5" are numbers, while "-" or "."
    // alone sets *next back to position, which the callers' loops take as the sign to stop.
    int32_t digits = 0;
    for (; at < end && IsDigit(bytes[at]); ++at, ++digits)
        value = value * 10.0 + (bytes[at] - '0');
    if (at < end && bytes[at] == '.')
    {
        ++at;
        double scale = 0.1;
        for (; at < end && IsDigit(bytes[at]); ++at, ++digits, scale *= 0.1)
            value += (bytes[at] - '0') * scale;
    }
    *next = digits == 0 ? position : at;
    return negative ? -value : value;
}

calvex::Ref<KeyframeMotion> Parse(const calvex::Ref<Bytes>& bytes)
{
    if (bytes.IsNull())
        calvex::RaiseNullReference("Object reference not set to an instance of an object");
    const calvex::Ref<KeyframeMotion> motion = calvex::New<KeyframeMotion>();
    Reader(bytes->Data(), bytes->GetLength(), *motion).Run();
    // Multiplied in 64 bits, as frameCount * 1000 can exceed the int range; 60 frames at 30 fps
    // give 2000 ms.
    const float millis = static_cast<float>(static_cast<int64_t>(motion->frameCount) * 1000) / motion->fps;
    motion->durationMillis = PuppetMath::SaturateToInt(static_cast<double>(millis));
    return motion;
}
} // namespace Puppet::MotionFileParser
