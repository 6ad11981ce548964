/*
 * Compares the loudness of known tones in a recording with what a schedule says should sound.
 * CheckTones reads the tone table first, then the schedule, whose lines must name tones of that
 * table, then the samples. For each scheduled tone it walks the recording block by block, adds up
 * the starts that cover the block and measures the tone's amplitude there with Goertzel. The
 * readers turn seconds and frame numbers into sample positions, so the comparison works in samples
 * alone.
 */
#include "Samples/Check/ToneCheck.h"

#include "Samples/Check/AudioCheck.h"

#include <toml++/toml.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr int kRate = 44100;
constexpr long kFrameSamples = 1470;
// An absolute difference in amplitude, not a share of the expected value.
constexpr double kTolerance = 0.03;
constexpr double kPi = 3.14159265358979323846;

// One row of the tone table, its length already in samples: 0.5 s becomes 22050.
struct Tone
{
    double hz = 0;
    long samples = 0;
    double amplitude = 0;
};

// One sounding of a tone over the half-open sample range from first up to end. ReadSchedule
// accepts only names found in the tone table, so later lookups by name succeed.
struct Start
{
    std::string name;
    long first = 0; // the first sample it sounds in
    long end = 0;   // the sample after its last
    double volume = 0;
};

// Fills tones by name, a later entry replacing an earlier one of the same name. On failure the
// reason goes to stderr with the file and line, and entries read before it stay in the map.
bool ReadTones(const char* path, std::map<std::string, Tone>& tones)
{
    try
    {
        const toml::table root = toml::parse_file(path);
        const toml::array* list = root["tones"].as_array();
        if (list == nullptr)
        {
            std::fprintf(stderr, "%s:0: no [[tones]]\n", path);
            return false;
        }
        for (const toml::node& node : *list)
        {
            // A missing number reads as NaN, which every check below refuses.
            const toml::table* entry = node.as_table();
            const double missing = std::numeric_limits<double>::quiet_NaN();
            const std::string name =
                entry != nullptr ? (*entry)["name"].value_or(std::string()) : std::string();
            const double hz = entry != nullptr ? (*entry)["hz"].value_or(missing) : missing;
            const double seconds = entry != nullptr ? (*entry)["seconds"].value_or(missing) : missing;
            const double amplitude = entry != nullptr ? (*entry)["amplitude"].value_or(missing) : missing;
            // Written as !(hz > 0) because a comparison with NaN is false: hz <= 0 would let a
            // missing number through. The amplitude has no range to test, so it needs isnan.
            if (name.empty() || !(hz > 0) || !(seconds > 0) || std::isnan(amplitude))
            {
                std::fprintf(stderr, "%s:%d: a tone has a name, hz > 0, seconds > 0 and an amplitude\n", path,
                             int(node.source().begin.line));
                return false;
            }
            tones[name] = Tone{hz, std::lround(seconds * kRate), amplitude};
        }
        return true;
    }
    catch (const toml::parse_error& error)
    {
        std::fprintf(stderr, "%s:%d: %s\n", path, int(error.source().begin.line),
                     std::string(error.description()).c_str());
        return false;
    }
}

// A frame number, or -2 when the text is not a whole number of at least 0.
long Whole(const std::string& text)
{
    // strtol leaves end at the start for text without digits and at the first odd character
    // otherwise, so "", "12x" and "-3" all give -2. That stays distinct from the -1 ReadSchedule
    // uses for a loop without an end.
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    return end != text.c_str() && *end == '\0' && value >= 0 ? value : -2;
}

bool ReadSchedule(const char* path, const std::map<std::string, Tone>& tones, std::vector<Start>& starts)
{
    std::ifstream in(path);
    if (!in)
    {
        std::fprintf(stderr, "%s:0: cannot be read\n", path);
        return false;
    }
    std::string line;
    for (int number = 1; std::getline(in, line); ++number)
    {
        // Without a '#' find gives npos and substr keeps the whole line. A line left blank is
        // skipped below but still counts in the line number.
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string when;
        Start start;
        if (!(words >> when))
            continue;
        const bool loop = when == "loop";
        const long frame = loop ? 0 : Whole(when);
        // The name and volume are extracted before the table lookup, and a bad frame number
        // arrives here as -2.
        bool good = (words >> start.name >> start.volume) && tones.count(start.name) != 0 && frame >= 0;
        // A loop may sound over frames FROM up to TO (or the end) only: the music at a volume the game
        // changed.
        std::string fromText, toText, rest;
        // Extraction past the last word leaves these strings empty, which stands for "not given".
        // A fourth word on a line without "loop", or any text after TO, makes the line malformed.
        words >> fromText >> toText >> rest;
        // "loop NAME 0.5 30 60" gives from 30 and to 60, thus samples 44100 up to 88200. An
        // unreadable TO is -2 and fails the test to > from.
        const long from = fromText.empty() ? 0 : Whole(fromText), to = toText.empty() ? -1 : Whole(toText);
        good = good && (loop || fromText.empty()) && from >= 0 && (toText.empty() || to > from);
        if (!good || !rest.empty())
        {
            std::fprintf(stderr,
                         "%s:%d: a line is FRAME NAME VOLUME or loop NAME VOLUME [FROM [TO]], with a tone of "
                         "the table\n",
                         path, number);
            return false;
        }
        start.first = (loop ? from : frame) * kFrameSamples;
        // A loop without TO gets the largest long as its end, so no block can reach past it. A
        // single start ends after the tone's own length: frame 3 with a tone of 4410 samples
        // covers 4410 up to 8820.
        start.end = loop ? (to < 0 ? std::numeric_limits<long>::max() : to * kFrameSamples)
                         : start.first + tones.at(start.name).samples;
        starts.push_back(start);
    }
    return true;
}

// The amplitude of the frequency hz over count samples of the left side from first, under a Hann window:
// the tones 110 Hz apart leak into each other's filters by far less than the tolerance.
double Goertzel(const std::vector<float>& samples, long first, long count, double hz)
{
    // The filter's only frequency-dependent constant; the loop keeps just its last two outputs. A
    // block of 1470 samples resolves 30 Hz steps, and the Hann window's main lobe reaches two of
    // them, 60 Hz, to either side.
    const double coefficient = 2 * std::cos(2 * kPi * hz / kRate);
    double previous = 0, before = 0;
    for (long i = 0; i < count; ++i)
    {
        const double window = 0.5 - 0.5 * std::cos(2 * kPi * double(i) / double(count));
        // Samples are interleaved left and right, so index * 2 picks the left one. The caller must
        // keep first + count within the recording.
        const double next = window * samples[size_t(first + i) * 2] + coefficient * previous - before;
        before = previous;
        previous = next;
    }
    // The squared magnitude at hz. A sine of amplitude A gives a magnitude of A * count / 4, which
    // the return undoes: 0.5 over 1470 samples gives 183.75, and 4 * 183.75 / 1470 is 0.5 again.
    // Rounding can push a silent block slightly below zero, hence the max before the root.
    const double power = previous * previous + before * before - coefficient * previous * before;
    // The window's sum is half the count.
    return 4 * std::sqrt(std::max(power, 0.0)) / double(count);
}
} // namespace

int CheckTones(const char* wavPath, const char* contentPath, const char* schedulePath)
{
    std::map<std::string, Tone> tones;
    std::vector<Start> starts;
    std::vector<float> samples;
    // The order matters: ReadSchedule checks names and takes lengths from the tones just read.
    if (!ReadTones(contentPath, tones) || !ReadSchedule(schedulePath, tones, starts) ||
        !ReadFloatWav(wavPath, 2, samples))
        return 1;
    // Two samples make one stereo position, and a tail shorter than a block is left out.
    const long blocks = long(samples.size() / 2) / kFrameSamples;
    int failures = 0;
    long judged = 0;
    for (const auto& [name, tone] : tones)
    {
        bool scheduled = false;
        for (const Start& start : starts)
            scheduled |= start.name == name;
        if (!scheduled)
            continue;
        for (long block = 0; block < blocks; ++block)
        {
            const long from = block * kFrameSamples, to = from + kFrameSamples;
            // Stays 0 where no start sounds, so a scheduled tone must also be quiet in the blocks
            // between its starts.
            double expected = 0;
            bool edge = false;
            for (const Start& start : starts)
            {
                if (start.name != name)
                    continue;
                // A start adds its volume only when it covers the whole block; a partial overlap
                // marks the block as an edge. A start over samples 4410 up to 9702 fills blocks 3
                // to 5 and makes block 6, which runs to 10290, an edge.
                if (start.first <= from && to <= start.end)
                    expected += tone.amplitude * start.volume;
                else if (start.first < to && from < start.end)
                    edge = true;
            }
            if (edge)
                continue;
            ++judged;
            const double found = Goertzel(samples, from, kFrameSamples, tone.hz);
            // The count rises only when the difference is too large, since && stops before it
            // otherwise. The first ten are printed, but every one counts towards the result.
            if (std::fabs(found - expected) > kTolerance && failures++ < 10)
                std::fprintf(stderr, "%s:0: frame %ld: %s (%g Hz) at %.3f, expected %.3f\n", wavPath, block,
                             name.c_str(), tone.hz, found, expected);
        }
    }
    if (failures > 0)
    {
        std::fprintf(stderr, "%s:0: %d frame blocks off\n", wavPath, failures);
        return 1;
    }
    std::printf("%s: %ld frame blocks of %zu tones as scheduled\n", wavPath, judged, tones.size());
    return 0;
}
