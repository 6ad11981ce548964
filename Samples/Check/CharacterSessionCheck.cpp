/*
 * Replays a finished session from its input script and compares the result with what the run
 * logged and the sound it wrote. CheckCharacterSession reads the manifest and the description
 * first and stops if either fails; after that both checks run and add to one shared Problems list,
 * so one report can cover both. The voice check lays out the expected samples from the voice
 * starts in the log, while the face check steps FacePoint and TiltFilter by the clock values in
 * the log. State carries over from line to line, so log and script must be in frame order.
 */
#include "Samples/Check/CharacterSessionCheck.h"

#include "Samples/Check/AudioCheck.h"
#include "Samples/Check/CharacterModelScene.h"
#include "Tools/CharacterModelWriter/ModelDescription.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <vector>

namespace
{
// The engine's frame count in the first frame, which the input script numbers 1 and the audio mix 0.
constexpr int64_t kFirstFrameCount = 1;
constexpr int64_t kFrameSamples = 1470; // 1/30 s at 44100 Hz
constexpr double kVoiceTolerance = 1e-6;
constexpr double kSilence = 1e-6;
constexpr double kFaceTolerance = 1e-5; // the library steps in single precision
// Wider than kFaceTolerance, since the face only has to have come close to the centre by the last
// line.
constexpr double kRestTolerance = 1e-3;
constexpr size_t kMostProblems = 10;

// The face direction point: the character's limited acceleration and speed, 30 steps a second.
struct FacePoint
{
    // A distance per step of 1/30 s, not per second: Step adds the velocity to the position as it
    // stands.
    static constexpr double kSpeed = 0.17777778;
    static constexpr double kFramesToSpeed = 4.5;
    double targetX = 0, targetY = 0, x = 0, y = 0, vx = 0, vy = 0;
    std::optional<int64_t> last;

    void Step(int64_t now)
    {
        // The first call only stores the clock. Without an earlier time there is no step length,
        // so the face stays put.
        if (!last)
        {
            last = now;
            return;
        }
        // Turns milliseconds into steps of 1/30 s: 33 ms give 0.99, which makes maxA about 0.0391.
        const double weight = double(now - *last) * 30.0 / 1000.0;
        last = now;
        const double maxA = weight * kSpeed / kFramesToSpeed;
        const double dx = targetX - x, dy = targetY - y;
        // Keeps the divisions by d below away from zero. The clock has already moved on, so time
        // spent on the target does not lengthen the next step.
        if (dx == 0 && dy == 0)
            return;
        const double d = std::sqrt(dx * dx + dy * dy);
        // The wanted change leads from the present velocity to full speed straight at the target.
        // If it is longer than maxA, both parts are scaled alike so that its direction stays.
        double ax = kSpeed * dx / d - vx, ay = kSpeed * dy / d - vy;
        const double a = std::sqrt(ax * ax + ay * ay);
        if (a > maxA)
        {
            ax *= maxA / a;
            ay *= maxA / a;
        }
        vx += ax;
        vy += ay;
        // Limits the speed by the distance left, so the point slows down as it nears the target.
        // The terms under the root add up to maxA * maxA + 8 * maxA * d: with maxA 0.04, a
        // distance of 0.5 allows about 0.181 and one of 0.1 only about 0.072.
        const double maxV = 0.5 * (std::sqrt(maxA * maxA + 16 * maxA * d - 8 * maxA * d) - maxA);
        const double speed = std::sqrt(vx * vx + vy * vy);
        if (speed > maxV)
        {
            vx *= maxV / speed;
            vy *= maxV / speed;
        }
        x += vx;
        y += vy;
    }
};

// The tilt filter: smoothed by at most 0.04 a step, then eased in by the time since the last step.
struct TiltFilter
{
    // The two stages are kept apart: smoothed follows the input, filtered follows smoothed, and
    // the check compares filtered.
    double smoothed[3] = {0, 0, 0}, filtered[3] = {0, 0, 0};
    std::optional<int64_t> last;

    void Step(const double current[3], int64_t now)
    {
        for (int i = 0; i < 3; ++i)
            smoothed[i] += std::clamp(current[i] - smoothed[i], -0.04, 0.04);
        // The weight is 0.012 per millisecond, so 33 ms give 0.396 and anything from about 42 ms
        // on gives 0.5, as does the first step. An axis jumping from 0 to 1 reads 0.02 after the
        // first step (half of 0.04), then 0.396 * 0.08 + 0.604 * 0.02 = 0.04376 after 33 ms.
        const double w = last ? std::min(double(now - *last) * 0.2 * 60.0 / 1000.0, 0.5) : 0.5;
        last = now;
        for (int i = 0; i < 3; ++i)
            filtered[i] = w * smoothed[i] + (1 - w) * filtered[i];
    }
};

struct ScriptEvent
{
    int64_t frame = 0;
    std::string kind; // down, move, up or accel
    // The finger's x and y for a touch, with the third left at 0; the device's three axes for
    // accel.
    double values[3] = {0, 0, 0};
};

struct FaceLine
{
    int64_t frame = 0;
    double face[2] = {0, 0};
    // The clock in milliseconds that the face was last stepped with; tiltAt is the same for the
    // tilt filter.
    int64_t faceAt = 0;
    double tilt[3] = {0, 0, 0};
    int64_t tiltAt = 0;
};

struct VoiceStart
{
    // Where the voice begins in the mix, counted in left and right pairs from the start of the
    // WAV.
    int64_t sample = 0;
    std::string name;
    std::vector<float> clip;
};

// Collects failures without flooding the report: the first kMostProblems lines are kept and the
// rest only counted, so 25 failures give ten lines and "15 more".
class Problems
{
public:
    void Add(const std::string& line)
    {
        if (m_Lines.size() < kMostProblems)
            m_Lines.push_back(line);
        ++m_Count;
    }
    bool Empty() const { return m_Count == 0; }
    std::string Text() const
    {
        std::string text;
        for (const std::string& line : m_Lines)
            text += line + "\n";
        if (m_Count > m_Lines.size())
            text += std::to_string(m_Count - m_Lines.size()) + " more\n";
        return text;
    }

private:
    std::vector<std::string> m_Lines;
    size_t m_Count = 0;
};

// A file that cannot be opened gives no lines rather than an error; for the log, CheckFaceAndTilt
// then reports that no face lines were found.
std::vector<std::string> ReadLines(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::vector<ScriptEvent> ReadScript(const std::string& input)
{
    std::vector<ScriptEvent> events;
    for (const std::string& line : ReadLines(input))
    {
        // Everything from '#' on is dropped. Without one, find gives npos and substr keeps the
        // whole line; blank lines then fail the read below and are skipped.
        std::istringstream words(line.substr(0, line.find('#')));
        ScriptEvent event;
        std::string kind;
        if (!(words >> event.frame >> kind))
            continue;
        if (kind == "touch")
        {
            int finger = 0;
            // A touch counts only if finger, kind and both coordinates are there, an "up"
            // included. Fingers other than 0 are left out.
            if (words >> finger >> event.kind >> event.values[0] >> event.values[1] && finger == 0)
                events.push_back(event);
        }
        else if (kind == "accel" && words >> event.values[0] >> event.values[1] >> event.values[2])
        {
            event.kind = kind;
            events.push_back(event);
        }
    }
    return events;
}

// The finger's view point (-1..1 across the character's plane, y up), located as the character does on an
// orthographic view: through the screen points of the plane's corners. Script points are from the top left.
class Locator
{
public:
    Locator(const CharacterSessionView& view, int width, int height) : m_Width(width), m_Height(height)
    {
        // Top left, top right and bottom left of the unit square in the object's x-z plane.
        const LitVector corners[3] = {{-0.5, 0, 0.5}, {0.5, 0, 0.5}, {-0.5, 0, -0.5}};
        for (int i = 0; i < 3; ++i)
        {
            const LitVector world = CharacterSessionWorldPoint(view, corners[i]);
            // Only the camera's position is taken off; its rotation plays no part here.
            const LitVector v{world.x - view.camera.position.x, world.y - view.camera.position.y, 0};
            const double aspect = double(width) / double(height);
            // Maps the view's extent to pixels, with orthographicSize as half the view's height.
            // With size 5 and height 720, a corner 2.5 above the camera lands at (0.5 + 1) * 0.5 *
            // 720 = 540, counted from the bottom.
            m_Corners[i][0] = (v.x / (view.orthographicSize * aspect) + 1.0) * 0.5 * width;
            m_Corners[i][1] = (v.y / view.orthographicSize + 1.0) * 0.5 * height;
        }
    }
    // Solves point = top left + S * top edge + T * left edge, which also holds for a rotated or
    // slanted plane. With corners at (100, 600), (500, 600) and (100, 200) on a height of 720,
    // script point (400, 220) becomes (400, 500), so T is 0.25, S is 0.75 and the view point is
    // (0.5, 0.5).
    void Locate(double x, double y, double& viewX, double& viewY)
    {
        const double sx = x, sy = m_Height - y;
        const double hx = m_Corners[1][0] - m_Corners[0][0], hy = m_Corners[1][1] - m_Corners[0][1];
        const double mx = m_Corners[2][0] - m_Corners[0][0], my = m_Corners[2][1] - m_Corners[0][1];
        const double det = hy * mx - hx * my;
        // A plane seen edge on, or a top edge without width, has no usable solution. S and T then
        // keep their last values, which is why they are members.
        if (hx != 0 && det != 0)
        {
            m_T = ((sx - m_Corners[0][0]) * hy - (sy - m_Corners[0][1]) * hx) / det;
            m_S = (sx - m_Corners[0][0] - mx * m_T) / hx;
        }
        viewX = 2 * m_S - 1;
        viewY = 1 - 2 * m_T;
    }

private:
    int m_Width, m_Height;
    double m_Corners[3][2] = {};
    double m_S = 0, m_T = 0;
};

// True only if all eight numbers were read. The face and tilt values are written directly and may
// be half filled on failure, so the caller must drop the line then.
bool ReadFaceLine(const std::string& line, FaceLine& face)
{
    long long frame = 0, faceAt = 0, tiltAt = 0;
    return std::sscanf(line.c_str(), "session: frame %lld face %lf %lf at %lld tilt %lf %lf %lf at %lld",
                       &frame, &face.face[0], &face.face[1], &faceAt, &face.tilt[0], &face.tilt[1],
                       &face.tilt[2], &tiltAt) == 8 &&
           (face.frame = frame, face.faceAt = faceAt, face.tiltAt = tiltAt, true);
}

// Steps the face point and the tilt filter over the logged lines: the line of frame F holds what the
// character's update of frame F - 1 left, after that frame's input.
void CheckFaceAndTilt(const std::vector<std::string>& log, const std::vector<ScriptEvent>& script,
                      Locator& locator, bool landscape, Problems& problems, std::string& summary)
{
    FacePoint face;
    TiltFilter tilt;
    double acceleration[3] = {0, 0, 0};
    // Index of the first script event not yet applied. It only moves forward, so each event takes
    // effect once.
    size_t next = 0;
    int lines = 0;
    int moving = 0;
    FaceLine last;
    for (const std::string& text : log)
    {
        FaceLine line;
        // Before the character's first update the clocks read -1.
        if (!ReadFaceLine(text, line) || line.faceAt < 0 || line.tiltAt < 0)
            continue;
        const int64_t updated = line.frame - 1; // the engine frame of the update it shows
        // Applies the input up to and including the shown update before stepping. The line of
        // frame 12 shows update 11 and so takes in script events up to frame 11. Events from
        // before the first usable line are caught up here too.
        for (; next < script.size() && script[next].frame - 1 + kFirstFrameCount <= updated; ++next)
        {
            const ScriptEvent& event = script[next];
            if (event.kind == "accel")
            {
                // The shell turns the device's axes to the content's orientation: landscape left on a
                // screen wider than high.
                acceleration[0] = landscape ? -event.values[1] : event.values[0];
                acceleration[1] = landscape ? event.values[0] : event.values[1];
                acceleration[2] = event.values[2];
            }
            else if (event.kind == "move")
                locator.Locate(event.values[0], event.values[1], face.targetX, face.targetY);
            else if (event.kind == "up" || event.kind == "cancel")
            {
                face.targetX = 0;
                face.targetY = 0;
            }
        }
        // Steps by the logged clock, not by an assumed frame time, so uneven frames are replayed
        // as they ran. Each accepted line is one step, so the log needs a line for every update.
        face.Step(line.faceAt);
        tilt.Step(acceleration, line.tiltAt);
        ++lines;
        moving += face.x != 0 || face.y != 0;
        const double got[5] = {line.face[0], line.face[1], line.tilt[0], line.tilt[1], line.tilt[2]};
        const double want[5] = {face.x, face.y, tilt.filtered[0], tilt.filtered[1], tilt.filtered[2]};
        const char* names[5] = {"face x", "face y", "tilt x", "tilt y", "tilt z"};
        // The negated comparison also catches NaN, which would slip through a plain "greater than"
        // test.
        for (int i = 0; i < 5; ++i)
            if (!(std::fabs(got[i] - want[i]) <= kFaceTolerance))
            {
                char message[200];
                std::snprintf(message, sizeof message, "frame %lld: %s %.9g, expected %.9g",
                              static_cast<long long>(line.frame), names[i], got[i], want[i]);
                problems.Add(message);
            }
        last = line;
    }
    // Must come first: with no lines, last is still all zeros and would pass the rest test. That
    // test looks at the logged face, so the session has to run on long enough after the finger
    // lifts.
    if (lines == 0)
        problems.Add("no face lines in the log");
    else if (std::hypot(last.face[0], last.face[1]) > kRestTolerance)
        problems.Add("the face is not back at (0, 0) at the end");
    summary +=
        "face and tilt over " + std::to_string(lines) + " frames (" + std::to_string(moving) + " turned); ";
}

// The voice's key: after its name's last '/', the second '_' piece.
std::string KeyOf(const std::string& name)
{
    // Without a '/', rfind gives npos and adding 1 wraps to 0, so the whole name is kept.
    const std::string file = name.substr(name.rfind('/') + 1);
    const size_t first = file.find('_');
    if (first == std::string::npos)
        return "";
    // For "x/ab_cd_ef" this gives "cd". Without a second '_' the length is huge and substr stops
    // at the end of the name.
    return file.substr(first + 1, file.find('_', first + 1) - first - 1);
}

std::string VoiceFile(const PuppetWriter::DescriptionRead& read, const std::string& key)
{
    // The first motion with this line wins. An empty key is refused, as it would otherwise match a
    // motion whose line is empty.
    for (const PuppetWriter::MotionGroup& group : read.description.character.motionGroups)
        for (const PuppetWriter::Motion& motion : group.motions)
            if (!key.empty() && motion.line == key)
                return motion.sound;
    return "";
}

void CheckVoices(const std::vector<std::string>& log, const PuppetWriter::DescriptionRead& read,
                 const std::string& description, const std::string& wav, Problems& problems,
                 std::string& summary)
{
    const std::string soundPrefix = "Sound of ";
    std::vector<VoiceStart> voices;
    std::map<std::string, std::vector<float>> clips;
    for (size_t i = 0; i < log.size(); ++i)
    {
        if (log[i].compare(0, soundPrefix.size(), soundPrefix) != 0 || log[i].find(": ") == std::string::npos)
            continue;
        VoiceStart voice;
        voice.name = log[i].substr(log[i].find(": ") + 2);
        long long frame = -1;
        char from[16] = {};
        for (size_t j = i + 1; j < log.size() && frame < 0; ++j)
            if (std::sscanf(log[j].c_str(), "session: frame %lld speech", &frame) == 1)
            {
                const size_t at = log[j].rfind(" from ");
                std::snprintf(from, sizeof from, "%s",
                              at == std::string::npos ? "" : log[j].c_str() + at + 6);
            }
        const std::string file = VoiceFile(read, KeyOf(voice.name));
        if (frame < 0 || file.empty())
        {
            problems.Add("the voice " + voice.name +
                         " has no speech line after it or no WAV in the description");
            continue;
        }
        // Voices that share a file share one read, and a file that cannot be read is reported
        // once.
        auto [clip, added] = clips.emplace(file, std::vector<float>());
        if (added &&
            !ReadFloatWav((std::filesystem::path(description).parent_path() / file).c_str(), 1, clip->second))
            problems.Add("the voice file " + file + " cannot be read");
        voice.clip = clip->second;
        // Turns the engine frame into a place in the mix: frame 10 starts at (10 - 1) * 1470 =
        // 13230, or one frame later at 14700 when the voice comes from "render".
        voice.sample = (frame - kFirstFrameCount + (std::string(from) == "render" ? 1 : 0)) * kFrameSamples;
        voices.push_back(std::move(voice));
    }
    std::vector<float> mix;
    if (!ReadFloatWav(wav.c_str(), 2, mix))
    {
        problems.Add(wav + ": not the player's WAV");
        return;
    }
    // The mix holds left and right in turn, so half its size is the number of pairs.
    const int64_t frames = int64_t(mix.size() / 2);
    size_t voice = 0;
    int64_t voiced = 0;
    for (int64_t i = 0; i < frames; ++i)
    {
        // Moves on as soon as the next voice has started, so a new voice cuts off the one before
        // it. This relies on the voices being in order of their start.
        while (voice + 1 < voices.size() && voices[voice + 1].sample <= i)
            ++voice;
        double want = 0, tolerance = kSilence;
        // Outside a clip, silence is expected: before the first voice, after a clip has run out,
        // or throughout if there are no voices. A clip of 4410 samples starting at 13230 covers
        // 13230 to 17639.
        if (voice < voices.size() && voices[voice].sample <= i &&
            i - voices[voice].sample < int64_t(voices[voice].clip.size()))
        {
            want = voices[voice].clip[size_t(i - voices[voice].sample)];
            tolerance = kVoiceTolerance;
            ++voiced;
        }
        // Both sides must carry the same clip value at its full level.
        for (int side = 0; side < 2; ++side)
            if (!(std::fabs(mix[size_t(i) * 2 + size_t(side)] - want) <= tolerance))
            {
                char message[200];
                std::snprintf(message, sizeof message, "sample %lld %s: %.7g, expected %.7g",
                              static_cast<long long>(i), side == 0 ? "left" : "right",
                              double(mix[size_t(i) * 2 + size_t(side)]), want);
                problems.Add(message);
            }
    }
    summary += std::to_string(voices.size()) + " voices over " + std::to_string(voiced) + " of " +
               std::to_string(frames) + " samples; ";
}
} // namespace

// On success the report holds a one-line summary, on failure the reasons. The voices are checked
// first, so their failures take the kept problem lines before those of face and tilt.
bool CheckCharacterSession(const std::string& manifest, const std::string& description,
                           const std::string& input, const std::string& log, const std::string& wav,
                           int width, int height, std::string& report)
{
    CharacterSessionView view;
    std::string error;
    if (!ReadCharacterSessionView(manifest, view, error))
    {
        report = error;
        return false;
    }
    const PuppetWriter::DescriptionRead read = PuppetWriter::ReadDescription(description);
    if (read.error)
    {
        report = read.error->Describe();
        return false;
    }
    const std::vector<std::string> lines = ReadLines(log);
    Problems problems;
    std::string summary;
    CheckVoices(lines, read, description, wav, problems, summary);
    Locator locator(view, width, height);
    CheckFaceAndTilt(lines, ReadScript(input), locator, width > height, problems, summary);
    // Cuts the "; " that ends the last part of the summary. With no problems both checks have
    // added their part, so those two characters are there.
    report =
        problems.Empty() ? "character session: " + summary.substr(0, summary.size() - 2) : problems.Text();
    return problems.Empty();
}
