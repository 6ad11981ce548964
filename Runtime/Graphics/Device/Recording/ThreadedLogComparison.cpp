/*
 * Reduces two device logs to the records that should agree, then walks them side by side and
 * returns the first mismatch. Each log goes through the same filter in one pass, which drops some
 * records, moves the start of each buffer write to its end and swaps state object names for
 * descriptors. The filter depends on log order, since a descriptor must be remembered before a
 * later line names its object. Kept records carry their original numbers, so a mismatch can be
 * traced back to the raw log.
 */
#include "Runtime/Graphics/Device/Recording/ThreadedLogComparison.h"

#include <algorithm>
#include <map>
#include <sstream>
#include <vector>

namespace
{
// A record kept for the comparison, with its number in its log.
struct KeptRecord
{
    // Counted from 0 over all lines of the log, dropped ones included.
    size_t number;
    std::string line;
};

bool StartsWith(const std::string& line, const char* prefix)
{
    return line.rfind(prefix, 0) == 0;
}

// "BeginBufferWrite buffer#3 0 432": "buffer#3".
std::string BufferOf(const std::string& line)
{
    const size_t first = line.find(' ');
    const size_t second = line.find(' ', first + 1);
    // With no second space the length is huge and substr stops at the line's end, so
    // "EndBufferWrite buffer#3" also gives "buffer#3".
    return first == std::string::npos ? std::string() : line.substr(first + 1, second - first - 1);
}

bool IsStateCreation(const std::string& line)
{
    return StartsWith(line, "CreateBlendState ") || StartsWith(line, "CreateDepthState ") ||
           StartsWith(line, "CreateStencilState ") || StartsWith(line, "CreateRasterState ");
}

bool IsStateObject(const std::string& word)
{
    return StartsWith(word, "blend#") || StartsWith(word, "depth#") || StartsWith(word, "stencil#") ||
           StartsWith(word, "raster#");
}

// "CreateBlendState [12:...] blend#3": the object's name and its descriptor.
void RememberState(const std::string& line, std::map<std::string, std::string>& descriptors)
{
    const size_t first = line.find(' ');
    const size_t last = line.rfind(' ');
    if (first == std::string::npos || last == first)
        return;
    // A name created again takes the new descriptor, which applies to the lines after it.
    descriptors[line.substr(last + 1)] = line.substr(first + 1, last - first - 1);
}

// The line with each state object it names replaced by its kind and descriptor.
std::string NameStatesByDescriptor(const std::string& line,
                                   const std::map<std::string, std::string>& descriptors)
{
    std::istringstream words(line);
    std::string out;
    for (std::string word; words >> word;)
    {
        if (!out.empty())
            out += ' ';
        const auto found = IsStateObject(word) ? descriptors.find(word) : descriptors.end();
        // With blend#3 remembered as [12:...], the word becomes "blend[12:...]"; an object with no
        // remembered descriptor keeps its number.
        out += found != descriptors.end() ? word.substr(0, word.find('#')) + found->second : word;
    }
    return out;
}

std::vector<KeptRecord> WithoutClientAnswers(const std::string& log)
{
    std::istringstream lines(log);
    std::vector<KeptRecord> kept;
    std::map<std::string, std::string> descriptors;
    std::map<std::string, KeptRecord> openWrites;
    std::string lastInvert = "SetInvertProjectionMatrix false";
    size_t number = 0;
    // The count advances in the loop header, so the continue statements below still number the
    // lines they drop.
    for (std::string line; std::getline(lines, line); ++number)
    {
        if (StartsWith(line, "IsValidState") || StartsWith(line, "GetSRGBWrite"))
            continue;
        if (IsStateCreation(line))
        {
            RememberState(line, descriptors);
            continue;
        }
        if (StartsWith(line, "SetInvertProjectionMatrix "))
        {
            if (line == lastInvert)
                continue;
            lastInvert = line;
        }
        // A buffer write counts where it ends: a direct run begins it where the
        // writer maps the buffer, the client sends it whole once written.
        if (StartsWith(line, "BeginBufferWrite "))
        {
            openWrites[BufferOf(line)] = {number, line};
            continue;
        }
        if (StartsWith(line, "EndBufferWrite "))
        {
            const auto open = openWrites.find(BufferOf(line));
            if (open != openWrites.end())
            {
                // The start record keeps its own number, so numbers need not ascend: a start at 5,
                // a draw at 6 and an end at 7 are kept as 6, 5, 7.
                kept.push_back(open->second);
                openWrites.erase(open);
            }
        }
        kept.push_back({number, NameStatesByDescriptor(line, descriptors)});
    }
    // Writes that never ended still count; they follow everything else, in order of buffer name.
    for (const auto& [buffer, record] : openWrites)
        kept.push_back(record);
    return kept;
}
} // namespace

GfxLogDifference CompareThreadedGfxLogTexts(const std::string& direct, const std::string& threaded)
{
    const std::vector<KeptRecord> expected = WithoutClientAnswers(direct);
    const std::vector<KeptRecord> actual = WithoutClientAnswers(threaded);
    // Raw lines are counted, not kept records, to match the numbering of KeptRecord.
    const size_t directCount = size_t(std::count(direct.begin(), direct.end(), '\n'));
    for (size_t i = 0; i < expected.size() || i < actual.size(); ++i)
    {
        const bool expectedEnded = i >= expected.size();
        const bool actualEnded = i >= actual.size();
        if (!expectedEnded && !actualEnded && expected[i].line == actual[i].line)
            continue;
        return {false, expectedEnded ? directCount : expected[i].number,
                expectedEnded ? "<end>" : expected[i].line, actualEnded ? "<end>" : actual[i].line};
    }
    return {};
}
