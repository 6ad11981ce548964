/*
 * Checks a run of the character sample against the timeline EvaluateCharacterTimeline computes
 * from the manifest. ReadAll loads the manifest and the log, then takes the first character's
 * logged delta times, which drive the evaluation of every character. CheckCharacterLog compares
 * the logged states and bones with that timeline, while CheckCharacterPixels projects the posed
 * heads and right hands into the saved frames and tests the colour there. CharacterLogLines goes
 * the other way and prints a timeline in the line format ReadCharacterLog parses, so the two must
 * change together. Frames count from 1 in logs and file names, from 0 in the vectors.
 */
#include "Samples/Check/CharacterCheck.h"

#include "Samples/Check/PixelCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

namespace
{
// Float playback against double evaluation of the same keys.
constexpr double kTolerance = 1e-3;
constexpr int32_t kPixelTolerance = 2;
// The quads' centres relative to their joints in the figure orvel-scene-assets --character writes.
constexpr Vec3 kHeadCentre = {0.0, 0.125, 0.0};
constexpr Vec3 kHandCentre = {0.08, 0.0, 0.0};

// One state line's values; the line number is kept so that a failed comparison can point into the
// log.
struct LoggedState
{
    int32_t line = 0;
    double dt = 0.0;
    int32_t full = 0;
    int32_t shortName = 0;
    double normalized = 0.0;
    double length = 0.0;
};

struct LoggedBone
{
    int32_t line = 0;
    Vec3 position{};
    Quat rotation{};
};

// The maps are ordered by frame, which DeltaTimes relies on to find a gap whatever the order of
// the log's lines.
struct CharacterLog
{
    // By character name, then frame.
    std::map<std::string, std::map<int32_t, LoggedState>> states;
    // By character name, frame, then transform path.
    std::map<std::string, std::map<int32_t, std::map<std::string, LoggedBone>>> bones;
};

// The scan's %lf also accepts "nan" and "inf", so a line that parses still needs this test before
// its values are compared.
bool Finite(std::initializer_list<double> values)
{
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

// Fills log from the two kinds of animator lines and stops at the first bad one, with its line
// number in error. What was read before it stays in log.
bool ReadCharacterLog(const std::string& path, CharacterLog& log, std::string& error)
{
    std::ifstream in(path);
    if (!in)
    {
        error = path + ": cannot be read";
        return false;
    }
    std::string text;
    int32_t number = 0;
    // Returns false so that a caller can set the message and leave in one statement.
    auto fail = [&](const std::string& why)
    {
        error = path + ":" + std::to_string(number) + ": " + why;
        return false;
    };
    while (std::getline(in, text))
    {
        ++number;
        char name[128] = {};
        char bone[512] = {};
        int32_t frame = 0;
        // The marker may stand anywhere in the line, so a prefix before it does no harm; lines
        // with neither marker are passed over.
        if (size_t at = text.find("animator state frame "); at != std::string::npos)
        {
            LoggedState s;
            double time = 0.0;
            s.line = number;
            // The widths 127 and 511 leave room for the terminator in the two buffers. %s ends at
            // white space, so a name with a space in it breaks the match and the count of
            // converted fields falls short.
            if (std::sscanf(text.c_str() + at,
                            "animator state frame %d %127s time %lf dt %lf full %d short %d normalized %lf "
                            "length %lf",
                            &frame, name, &time, &s.dt, &s.full, &s.shortName, &s.normalized, &s.length) != 8)
                return fail("a state line the check cannot read");
            if (!Finite({time, s.dt, s.normalized, s.length}) || s.dt < 0.0)
                return fail("a state line with a value not finite (or a negative delta time)");
            // emplace refuses a frame the character already has, which is how a repeated line is
            // found. Frames below 1 are turned away here, so later code can index with frame - 1.
            if (frame < 1 || !log.states[name].emplace(frame, s).second)
                return fail("frame " + std::to_string(frame) + " of " + name +
                            "'s state logged twice or below 1");
        }
        else if (size_t at = text.find("animator bone frame "); at != std::string::npos)
        {
            LoggedBone b;
            b.line = number;
            if (std::sscanf(text.c_str() + at,
                            "animator bone frame %d %127s %511s %lf %lf %lf %lf %lf %lf %lf", &frame, name,
                            bone, &b.position[0], &b.position[1], &b.position[2], &b.rotation[0],
                            &b.rotation[1], &b.rotation[2], &b.rotation[3]) != 10)
                return fail("a bone line the check cannot read");
            if (!Finite({b.position[0], b.position[1], b.position[2], b.rotation[0], b.rotation[1],
                         b.rotation[2], b.rotation[3]}))
                return fail("a bone line with a value not finite");
            // The frame's map is created together with its first bone, so no frame in log.bones is
            // without one. CheckBones counts on that when it takes the first.
            if (frame < 1 || !log.bones[name][frame].emplace(bone, b).second)
                return fail("frame " + std::to_string(frame) + " of " + name + "'s " + bone +
                            " logged twice or below 1");
        }
    }
    return true;
}

// The first character's delta times, frames 1 to its last, each logged.
bool DeltaTimes(const CharacterSample& sample, const CharacterLog& log, const std::string& path,
                std::vector<double>& deltaTimes, std::string& error)
{
    const auto states = log.states.find(sample.characters.front().name);
    if (states == log.states.end() || states->second.empty())
    {
        error = path + ": no state lines of " + sample.characters.front().name;
        return false;
    }
    // Frames must run 1, 2, 3 and on, since deltaTimes[i] is taken as the step of frame i + 1.
    // With 1, 2 and 4 logged, the loop meets 4 while it expects 3 and reports frame 3 as missing,
    // at the line of frame 4.
    int32_t expected = 1;
    for (const auto& [frame, state] : states->second)
    {
        if (frame != expected)
        {
            error = path + ":" + std::to_string(state.line) + ": " + sample.characters.front().name +
                    "'s frame " + std::to_string(expected) + " is not logged";
            return false;
        }
        deltaTimes.push_back(state.dt);
        ++expected;
    }
    return true;
}

// Formats n values as "(a, b, c)" for a message. Seven significant digits with sign, exponent and
// separator take at most 16 characters, so the 32-byte buffer is enough.
std::string Describe(const double* v, int32_t n)
{
    std::string text = "(";
    for (int32_t i = 0; i < n; ++i)
    {
        char number[32];
        std::snprintf(number, sizeof number, "%s%.7g", i == 0 ? "" : ", ", v[i]);
        text += number;
    }
    return text + ")";
}

// The largest difference of a component, taken for b and for -b, and the smaller of the two: q and
// -q are the same rotation. For (0, 0, 0, 1) and (0, 0, 0, -1) same is 2 and opposite 0, so the
// result is 0.
double RotationDifference(const Quat& a, const Quat& b)
{
    double same = 0.0, opposite = 0.0;
    for (size_t c = 0; c < 4; ++c)
    {
        same = std::max(same, std::fabs(a[c] - b[c]));
        opposite = std::max(opposite, std::fabs(a[c] + b[c]));
    }
    return std::min(same, opposite);
}

// Collects the outcome of one log's comparisons: messages go to the caller's report, which must
// outlive the checker, and the largest difference is kept for the summary even when all is within
// tolerance.
struct Checker
{
    std::vector<std::string>& report;
    std::string path;
    bool ok = true;
    double largest = 0.0;
    std::string largestAt; // where the largest difference was seen

    // Keeps the first place where the largest difference occurs. If no difference is above 0,
    // largestAt stays empty and the summary leaves out its " at " part.
    void Note(double difference, const std::string& at)
    {
        if (difference > largest)
        {
            largest = difference;
            largestAt = at;
        }
    }

    void Fail(int32_t line, const std::string& text)
    {
        // The first failure is reported even when the caller's report is already long; further
        // ones are dropped once it holds 20 lines. ok must therefore be cleared after this test,
        // and it is cleared for dropped messages too.
        if (ok || report.size() < 20)
            report.push_back(path + ":" + std::to_string(line) + ": " + text);
        ok = false;
    }
};

// Compares each logged state with the timeline's frame of the same number. The hashes must be
// equal, while normalized time and length may differ by kTolerance; one line can fail on both
// counts.
void CheckStates(const TimelineCharacter& character, const std::map<int32_t, LoggedState>& logged,
                 const std::vector<TimelineFrame>& frames, Checker& checker)
{
    for (const auto& [frame, state] : logged)
    {
        // The timeline is as long as the first character's log, so another character may have
        // logged frames beyond it.
        if (size_t(frame) > frames.size())
        {
            checker.Fail(state.line,
                         "frame " + std::to_string(frame) + " is past the first character's frames");
            continue;
        }
        const TimelineStateInfo& want = frames[size_t(frame - 1)].base;
        const std::string at = character.name + " frame " + std::to_string(frame) + ": ";
        if (state.full != want.fullPathHash || state.shortName != want.shortNameHash)
            checker.Fail(state.line, at + "state hashes " + std::to_string(state.full) + "/" +
                                         std::to_string(state.shortName) + ", expected " +
                                         std::to_string(want.fullPathHash) + "/" +
                                         std::to_string(want.shortNameHash));
        const double timeOff = std::fabs(state.normalized - want.normalizedTime);
        const double lengthOff = std::fabs(state.length - want.length);
        checker.Note(std::max(timeOff, lengthOff), at + "state");
        // Written as a negated <= so that a NaN difference, for which every comparison is false,
        // fails as well.
        if (!(timeOff <= kTolerance) || !(lengthOff <= kTolerance))
            checker.Fail(state.line, at + "normalized time " + std::to_string(state.normalized) + " length " +
                                         std::to_string(state.length) + ", expected " +
                                         std::to_string(want.normalizedTime) + " and " +
                                         std::to_string(want.length));
    }
}

// Checks both ways: each logged path must be a transform of the evaluated pose, and each transform
// of the pose must be logged in every frame. Missing lines have no number of their own, so they
// are reported at lastLine.
void CheckBones(const std::string& name, const std::map<int32_t, std::map<std::string, LoggedBone>>& logged,
                const std::vector<TimelineFrame>& frames, int32_t lastLine, Checker& checker)
{
    for (const auto& [frame, paths] : logged)
        if (size_t(frame) > frames.size())
            checker.Fail(paths.begin()->second.line, name + " frame " + std::to_string(frame) +
                                                         ": bones logged past the state lines' frames");
    for (size_t f = 0; f < frames.size(); ++f)
    {
        const auto found = logged.find(int32_t(f + 1));
        const std::string at = name + " frame " + std::to_string(f + 1);
        if (found == logged.end())
        {
            checker.Fail(lastLine, at + ": no bone lines");
            continue;
        }
        for (const auto& [path, bone] : found->second)
            if (std::none_of(frames[f].pose.begin(), frames[f].pose.end(),
                             [&](const RestTransform& t) { return t.path == path; }))
                checker.Fail(bone.line, at + ": " + path + " is no transform of the manifest's");
        for (const RestTransform& want : frames[f].pose)
        {
            const auto bone = found->second.find(want.path);
            if (bone == found->second.end())
            {
                checker.Fail(lastLine, at + ": " + want.path + " is not logged");
                continue;
            }
            // The largest difference along one axis, not the distance between the two points.
            double positionOff = 0.0;
            for (size_t c = 0; c < 3; ++c)
                positionOff = std::max(positionOff, std::fabs(bone->second.position[c] - want.position[c]));
            const double rotationOff = RotationDifference(bone->second.rotation, want.rotation);
            checker.Note(std::max(positionOff, rotationOff), at + ": " + want.path);
            if (!(positionOff <= kTolerance))
                checker.Fail(bone->second.line, at + ": " + want.path + " position " +
                                                    Describe(bone->second.position.data(), 3) +
                                                    ", expected " + Describe(want.position.data(), 3));
            if (!(rotationOff <= kTolerance))
                checker.Fail(bone->second.line, at + ": " + want.path + " rotation " +
                                                    Describe(bone->second.rotation.data(), 4) +
                                                    ", expected " + Describe(want.rotation.data(), 4));
        }
    }
}

// The order matters: DeltaTimes needs both the manifest's characters and the parsed log. The first
// step that fails ends the chain, so report gets a single message.
bool ReadAll(const std::string& manifest, const std::string& log, CharacterSample& sample,
             CharacterLog& logged, std::vector<double>& deltaTimes, std::vector<std::string>& report)
{
    std::string error;
    if (!ReadCharacterSample(manifest, sample, error) || !ReadCharacterLog(log, logged, error) ||
        !DeltaTimes(sample, logged, log, deltaTimes, error))
    {
        report.push_back(error);
        return false;
    }
    return true;
}

// A transform's place in the world: the character's position, then each parent's rest or posed transform.
Vec3 WorldCentre(const TimelineCharacter& character, const std::vector<RestTransform>& pose,
                 const std::string& path, const Vec3& local)
{
    Vec3 point = local;
    std::string at = path;
    // Climbs from the joint to the root. For "Hips/Spine/Head" the steps are "Hips/Spine/Head",
    // "Hips/Spine" and "Hips", after which the path is empty. The pose must hold the path and each
    // of its parents.
    while (!at.empty())
    {
        const auto t =
            std::find_if(pose.begin(), pose.end(), [&](const RestTransform& r) { return r.path == at; });
        // Rotation comes before translation: a transform's position is given in its parent's
        // space, so it must not be turned by the transform's own rotation.
        const Vec3 turned = RotateVector(t->rotation, point);
        for (size_t c = 0; c < 3; ++c)
            point[c] = turned[c] + t->position[c];
        const size_t slash = at.rfind('/');
        at = slash == std::string::npos ? std::string() : at.substr(0, slash);
    }
    for (size_t c = 0; c < 3; ++c)
        point[c] += character.position[c];
    return point;
}

// The first transform with this name at any depth, or an empty string. The slash in the comparison
// keeps to whole names: "Hand" does not match "Arm/RightHand", but "RightHand" does.
std::string PathEndingIn(const std::vector<RestTransform>& rest, const std::string& name)
{
    for (const RestTransform& t : rest)
        if (t.path == name || (t.path.size() > name.size() && t.path.ends_with("/" + name)))
            return t.path;
    return std::string();
}
} // namespace

// Appends a message per failure and then a summary, which is added whether or not the check
// passed; only unreadable input ends without one. The result, not an empty report, tells success.
bool CheckCharacterLog(const std::string& manifest, const std::string& log, std::vector<std::string>& report)
{
    CharacterSample sample;
    CharacterLog logged;
    std::vector<double> deltaTimes;
    if (!ReadAll(manifest, log, sample, logged, deltaTimes, report))
        return false;
    Checker checker{report, log, true, 0.0, std::string()};
    size_t states = 0;
    for (const TimelineCharacter& character : sample.characters)
    {
        // CharacterLogLines writes no state lines for a character with jump frame 0, and none are
        // asked for here.
        if (character.jumpFrame == 0)
            continue;
        const auto found = logged.states.find(character.name);
        if (found == logged.states.end())
        {
            checker.Fail(0, character.name + ": no state lines");
            continue;
        }
        // All characters share the first one's delta times; their timelines differ by the jump
        // frame.
        CheckStates(character, found->second,
                    EvaluateCharacterTimeline(sample, deltaTimes, character.jumpFrame), checker);
        states += found->second.size();
    }
    // Bones are compared for one character only, the first with a hierarchy.
    const auto first = std::find_if(sample.characters.begin(), sample.characters.end(),
                                    [](const TimelineCharacter& c) { return c.hasHierarchy; });
    const auto bones = logged.bones.find(first->name);
    if (bones == logged.bones.end())
        checker.Fail(0, first->name + ": no bone lines");
    else
    {
        // The last bone line of this character, whichever frame it belongs to, stands in as the
        // place of anything missing.
        int32_t lastLine = 0;
        for (const auto& [frame, paths] : bones->second)
            for (const auto& [path, bone] : paths)
                lastLine = std::max(lastLine, bone.line);
        CheckBones(first->name, bones->second,
                   EvaluateCharacterTimeline(sample, deltaTimes, first->jumpFrame), lastLine, checker);
    }
    char summary[512];
    std::snprintf(summary, sizeof summary,
                  "%zu frames, %zu state lines and %zu transforms of %s checked, largest difference %.3g%s%s",
                  deltaTimes.size(), states, sample.rest.size(), first->name.c_str(), checker.largest,
                  checker.largestAt.empty() ? "" : " at ", checker.largestAt.c_str());
    report.push_back(summary);
    return checker.ok;
}

// The lines a run with these delta times is expected to log, frame by frame and, within a frame,
// in the manifest's order of characters. Nine significant digits keep the rounding far below
// kTolerance for values of ordinary size.
std::vector<std::string> CharacterLogLines(const CharacterSample& sample,
                                           const std::vector<double>& deltaTimes)
{
    std::vector<std::vector<TimelineFrame>> timelines;
    for (const TimelineCharacter& character : sample.characters)
        timelines.push_back(EvaluateCharacterTimeline(sample, deltaTimes, character.jumpFrame));
    std::vector<std::string> lines;
    char text[1024];
    // The time at which a frame's step begins, the sum of the steps before it: with steps 0.5 and
    // 0.25, frame 1 is at 0 and frame 2 at 0.5. ReadCharacterLog only asks that it be finite.
    double time = 0.0;
    for (size_t f = 0; f < deltaTimes.size(); ++f)
    {
        for (size_t c = 0; c < sample.characters.size(); ++c)
        {
            const TimelineCharacter& character = sample.characters[c];
            const TimelineStateInfo& s = timelines[c][f].base;
            if (character.jumpFrame != 0)
            {
                std::snprintf(
                    text, sizeof text,
                    "animator state frame %zu %s time %.9g dt %.9g full %d short %d normalized %.9g "
                    "length %.9g",
                    f + 1, character.name.c_str(), time, deltaTimes[f], s.fullPathHash, s.shortNameHash,
                    s.normalizedTime, s.length);
                lines.push_back(text);
            }
            // Bone lines are written for the first character alone, and only if it has a
            // hierarchy.
            if (!character.hasHierarchy || c != 0)
                continue;
            for (const RestTransform& t : timelines[c][f].pose)
            {
                std::snprintf(text, sizeof text,
                              "animator bone frame %zu %s %s %.9g %.9g %.9g %.9g %.9g %.9g %.9g", f + 1,
                              character.name.c_str(), t.path.c_str(), t.position[0], t.position[1],
                              t.position[2], t.rotation[0], t.rotation[1], t.rotation[2], t.rotation[3]);
                lines.push_back(text);
            }
        }
        // Advanced after the inner loop, so all characters of a frame get the same time.
        time += deltaTimes[f];
    }
    return lines;
}

// For each saved frame, finds the pixel where each character's head and right hand centres should
// fall and expects the character's colour there. The log is read for its delta times, which fix
// the pose of each frame; its bone lines are not compared here.
bool CheckCharacterPixels(const std::string& manifest, const std::string& log, const std::string& folder,
                          std::vector<std::string>& report)
{
    CharacterSample sample;
    CharacterLog logged;
    std::vector<double> deltaTimes;
    if (!ReadAll(manifest, log, sample, logged, deltaTimes, report))
        return false;
    if (!sample.cameraOrthographic)
    {
        report.push_back(manifest + ": the pixels are placed for an orthographic camera only");
        return false;
    }
    const std::string head = PathEndingIn(sample.rest, "Head");
    const std::string hand = PathEndingIn(sample.rest, "RightHand");
    if (head.empty() || hand.empty())
    {
        report.push_back(manifest + ": the figure has no Head or RightHand transform");
        return false;
    }
    std::vector<std::filesystem::path> files;
    // With an error code a folder that cannot be opened gives an empty range instead of an
    // exception, and so ends in the message about missing files.
    std::error_code code;
    for (const auto& entry : std::filesystem::directory_iterator(folder, code))
        if (entry.path().filename().string().starts_with("frame-") && entry.path().extension() == ".png")
            files.push_back(entry.path());
    // Directory order is unspecified; sorting makes the report follow the file names.
    std::sort(files.begin(), files.end());
    if (files.empty())
    {
        report.push_back(folder + ": no frame-NNNNN.png files");
        return false;
    }
    bool ok = true;
    for (const std::filesystem::path& file : files)
    {
        // Skips the six characters of "frame-": "frame-00012" gives 12. A name without a number
        // there gives 0, which the test below refuses.
        const int32_t frame = std::atoi(file.stem().string().c_str() + 6);
        RgbImage image;
        std::string error;
        if (frame < 1 || size_t(frame) > deltaTimes.size() || !ReadRgbImage(file.string(), image, error))
        {
            // An empty error means the frame number was refused before the image was read.
            report.push_back(file.string() + ": " +
                             (error.empty() ? "a frame the log does not reach" : error));
            ok = false;
            continue;
        }
        // Pixels per world unit: an orthographic camera's size is half the height it shows. An
        // image 600 pixels high with size 3 gives 300 / 3 = 100.
        const double scale = double(image.height) / 2.0 / sample.cameraSize;
        for (const TimelineCharacter& character : sample.characters)
        {
            const std::vector<TimelineFrame> frames =
                EvaluateCharacterTimeline(sample, deltaTimes, character.jumpFrame);
            const std::vector<RestTransform>& pose = frames[size_t(frame - 1)].pose;
            for (const auto& [what, path, centre] :
                 {std::tuple{"head", head, kHeadCentre}, std::tuple{"right hand", hand, kHandCentre}})
            {
                const Vec3 world = WorldCentre(character, pose, path, centre);
                const double x = double(image.width) / 2.0 + (world[0] - sample.cameraPosition[0]) * scale;
                // Image rows count downwards while world y points up, hence the minus. At 100
                // pixels per unit and height 600, a point 0.125 above the camera's centre lies at
                // 300 - 12.5 = 287.5, in row 287.
                const double y = double(image.height) / 2.0 - (world[1] - sample.cameraPosition[1]) * scale;
                PixelExpectation expected;
                // floor, not a plain cast: -0.5 must become -1 and count as outside, where a cast
                // would give column 0.
                expected.x = int32_t(std::floor(x));
                expected.y = int32_t(std::floor(y));
                for (size_t c = 0; c < 3; ++c)
                    expected.rgb[c] = uint8_t(std::lround(std::clamp(character.colour[c], 0.0, 1.0) * 255.0));
                // A list of its own, so that each message can be given the file, character and
                // part it belongs to before it joins the report.
                std::vector<std::string> failures;
                // The signs are tested first, since a negative value cast to unsigned no longer
                // shows that it was negative.
                if (expected.x < 0 || expected.y < 0 || uint32_t(expected.x) >= image.width ||
                    uint32_t(expected.y) >= image.height)
                    failures.push_back("outside the frame");
                else
                    CheckPixels(file.string(), {expected}, kPixelTolerance, failures);
                for (const std::string& failure : failures)
                {
                    report.push_back(file.filename().string() + ": " + character.name + "'s " + what +
                                     " at (" + std::to_string(expected.x) + ", " +
                                     std::to_string(expected.y) + "): " + failure);
                    ok = false;
                }
            }
        }
    }
    char summary[160];
    std::snprintf(summary, sizeof summary, "%zu frames: heads and right hands of %zu characters checked",
                  files.size(), sample.characters.size());
    report.push_back(summary);
    return ok;
}
