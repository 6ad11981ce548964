/*
 * Walks a motion text line by line and returns the first problem found, or nothing when the whole
 * text passes. Each line is sorted by its first character after indentation into comment,
 * directive or parameter line, and both of the latter read their values through ReadNumbers. Along
 * the way the checker collects the names that lines animate and the names that have their own
 * fade; the two are compared only after the last line, because a fade may stand above the line
 * that animates its parameter.
 */
#include "Tools/CharacterModelWriter/MotionFileCheck.h"

#include "Scripts/CharacterModel/CharacterTexts.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <utility>
#include <vector>

namespace PuppetWriter
{
namespace
{
bool IsSeparator(char c)
{
    return c == ' ' || c == '\t' || c == ',';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsNameStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

std::string Quoted(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

// The length of the plain decimal at the start of text, 0 when there is none.
size_t NumberLength(std::string_view text)
{
    // A lone "-" counts as no number, because digits must follow the sign.
    size_t at = text.starts_with('-') ? 1 : 0;
    const size_t digits = at;
    while (at < text.size() && IsDigit(text[at]))
        ++at;
    if (at == digits)
        return 0;
    // The point belongs to the number only when a digit follows it: "5." has length 1, and ".5"
    // has length 0 for want of a leading digit.
    if (at + 1 < text.size() && text[at] == '.' && IsDigit(text[at + 1]))
        for (++at; at < text.size() && IsDigit(text[at]);)
            ++at;
    return at;
}

// The numbers of a value list: each a plain decimal that ends at a separator or the list's end, or the
// parser stops there. Returns where it would stop, or npos.
size_t ReadNumbers(std::string_view text, std::vector<double>& numbers)
{
    // Runs of separators collapse, so "1,,2" gives two numbers. An empty or separator-only list
    // also returns npos, with nothing added, so callers must test for emptiness themselves.
    for (size_t at = 0; at < text.size();)
    {
        if (IsSeparator(text[at]))
        {
            ++at;
            continue;
        }
        const size_t length = NumberLength(text.substr(at));
        if (length == 0)
            return at;
        double value = 0;
        // Only the measured slice is converted, so an exponent is never taken in: "1e5" yields 1
        // and the list stops at the "e".
        std::from_chars(text.data() + at, text.data() + at + length, value);
        numbers.push_back(value);
        at += length;
        // The number before a bad character has already been added: "1.5x" leaves 1.5 in numbers
        // and returns 3.
        if (at < text.size() && !IsSeparator(text[at]))
            return at;
    }
    return std::string_view::npos;
}

// Holds the state of one pass over one text. The collected names are never cleared, so each text
// needs its own checker, and the parameter set is held by reference and must outlive it.
class MotionChecker
{
public:
    explicit MotionChecker(const std::set<std::string>& parameters) : parameters_(parameters) {}

    std::optional<MotionProblem> Check(std::string_view text)
    {
        size_t line = 1;
        // The <= lets an empty text, or the empty rest after a final line break, run once as a
        // blank line, which passes. The step to end + 1 then ends the loop.
        for (size_t start = 0; start <= text.size();)
        {
            size_t end = start;
            while (end < text.size() && text[end] != '\n' && text[end] != '\r')
                ++end;
            line_ = line;
            if (std::optional<std::string> problem = Line(text.substr(start, end - start)))
                return MotionProblem{line, *problem};
            // "\r\n" is one line break; taken as two it would put every later line number off. A
            // lone "\r" or "\n" ends a line too.
            if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n')
                ++end;
            start = end + 1;
            ++line;
        }
        // Names come in the map's sorted order, so with several unmatched fades the one reported
        // is the first by name, not by line.
        for (const auto& [name, fadeLine] : fadedNames_)
            if (animated_.count(name) == 0)
                return MotionProblem{fadeLine,
                                     "a fade for " + Quoted(name) + ", which no line of the file animates"};
        return std::nullopt;
    }

private:
    std::optional<std::string> Line(std::string_view line)
    {
        size_t at = 0;
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
            ++at;
        // "#" opens a comment only here, at the start of a line. After values, as in "A=1 #x", it
        // is a character the number reader stops at.
        if (at == line.size() || line[at] == '#')
            return std::nullopt;
        if (line[at] == '$')
            return Directive(line.substr(at + 1));
        if (IsNameStart(line[at]))
            return Parameter(line.substr(at));
        return "the motion parser steps over '" + std::string(1, line[at]) +
               "': a line is a comment (#), a directive ($) or NAME=values";
    }

    // One number among separators, read as the directive reads its value.
    static std::optional<std::string> DirectiveValue(std::string_view text, double& value)
    {
        std::vector<double> numbers;
        const size_t stop = ReadNumbers(text, numbers);
        if (stop != std::string_view::npos)
            return "the directive's value is not a plain decimal number at \"" +
                   std::string(text.substr(stop)) + "\"";
        // An unreadable character is reported before the count is looked at, so this sees only
        // lists that were read to their end.
        if (numbers.size() != 1)
            return numbers.empty() ? std::string("the directive has no value")
                                   : "the directive holds " + std::to_string(numbers.size()) +
                                         " values, of which the parser keeps the last";
        value = numbers[0];
        return std::nullopt;
    }

    std::optional<std::string> Directive(std::string_view body)
    {
        const size_t equals = body.find('=');
        if (equals == std::string_view::npos)
            return "a directive without '=' is ignored";
        double value = 0;
        if (std::optional<std::string> problem = DirectiveValue(body.substr(equals + 1), value))
            return problem;
        const std::string_view key = body.substr(0, equals);
        if (key == Puppet::kMotionFpsDirective)
        {
            // Both bounds are exclusive: 5 and 121 are refused, 5.5 and 120 pass.
            if (!(value > 5 && value < 121))
                return "a frame rate the parser ignores: it takes only above 5 and below 121";
            return std::nullopt;
        }
        for (const char* fade : {Puppet::kMotionFadeInDirective, Puppet::kMotionFadeOutDirective})
        {
            const std::string_view name(fade);
            if (!key.starts_with(name))
                continue;
            if (key.size() == name.size())
                return Fade(value);
            // The key must be the fade directive alone or go on with ":" and a parameter. Any
            // other continuation leaves the loop and is reported as an unknown directive.
            if (key[name.size()] != ':')
                break;
            const std::string_view parameter = key.substr(name.size() + 1);
            if (parameter.empty() || parameter.find(':') != std::string_view::npos)
                return "the fade's parameter " + Quoted(parameter) + " is not one name";
            // insert keeps an existing entry, so a repeated fade for one parameter still points at
            // its first line.
            fadedNames_.insert({std::string(parameter), line_});
            return Fade(value);
        }
        return "the motion parser ignores the directive " + Quoted(key);
    }

    static std::optional<std::string> Fade(double value)
    {
        if (value < 0)
            return std::string("a negative fade");
        // 0 and 2147483647 pass; 250.5 and 2147483648 do not.
        if (value != std::floor(value) || value > double(std::numeric_limits<int32_t>::max()))
            return std::string("a fade is a whole number of milliseconds within the int range");
        return std::nullopt;
    }

    std::optional<std::string> Parameter(std::string_view line)
    {
        // The split is at the first "=", so a second one lands among the values and stops the
        // number reader.
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            return "a line without '=' adds nothing";
        const std::string_view name = line.substr(0, equals);
        // Name also records the parameter as animated, before its values are read. That is
        // harmless when the values fail, since any problem ends the check. The name is taken
        // exactly up to the "=", so a space before it is part of the name.
        if (std::optional<std::string> problem = Name(name))
            return problem;
        std::vector<double> numbers;
        const std::string_view values = line.substr(equals + 1);
        const size_t stop = ReadNumbers(values, numbers);
        if (stop != std::string_view::npos)
            return "the parser stops reading " + Quoted(name) + " at \"" + std::string(values.substr(stop)) +
                   "\": values are plain decimal numbers";
        if (numbers.empty())
            return Quoted(name) + " has no values";
        for (double value : numbers)
            if (std::fabs(value) > double(std::numeric_limits<float>::max()))
                return "a value of " + Quoted(name) + " lies beyond the float range";
        return std::nullopt;
    }

    // The name the parser gives the line's parameter is animated; the model must know it.
    std::optional<std::string> Name(std::string_view name)
    {
        const std::string_view visibility(Puppet::kMotionVisibilityPrefix);
        const std::string_view layout(Puppet::kMotionLayoutPrefix);
        if (name.starts_with(visibility))
        {
            // Visibility names are recorded with their prefix and need no declared parameter, so a
            // fade for one must carry the prefix as well.
            animated_.insert(std::string(name));
            return std::nullopt;
        }
        if (name.starts_with(layout))
        {
            const std::string_view rest = name.substr(layout.size());
            for (const char* key :
                 {Puppet::kMotionLayoutAnchorX, Puppet::kMotionLayoutAnchorY, Puppet::kMotionLayoutScaleX,
                  Puppet::kMotionLayoutScaleY, Puppet::kMotionLayoutX, Puppet::kMotionLayoutY})
                if (rest.starts_with(key))
                {
                    // Layout names are recorded without their prefix, so a fade matches only when
                    // it gives the part after it.
                    animated_.insert(std::string(rest));
                    return std::nullopt;
                }
            return "the layout entry " + Quoted(name) + " names no layout key";
        }
        if (parameters_.count(std::string(name)) == 0)
            return "the model declares no parameter " + Quoted(name);
        animated_.insert(std::string(name));
        return std::nullopt;
    }

    const std::set<std::string>& parameters_;
    // Names as the parser would give them, in the form that fades are matched against.
    std::set<std::string> animated_;
    // Parameters given their own fade, with the line of the first such directive.
    std::map<std::string, size_t> fadedNames_;
    // The line being read, set by Check before each call to Line so that Directive can note where
    // a fade stands.
    size_t line_ = 0;
};
} // namespace

std::optional<MotionProblem> CheckMotionText(std::string_view text, const std::set<std::string>& parameters)
{
    return MotionChecker(parameters).Check(text);
}
} // namespace PuppetWriter
