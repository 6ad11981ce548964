/*
 * Checks a player's log against what a scene manifest says should have happened. ReadScene fills a
 * Scene with clips, animated objects and Dancer scripts, and ReadLog gathers the logged poses by
 * object and frame. CheckLegacySample then evaluates the clip curves at each logged game time and
 * compares positions and the child's active flag. Objects that do not play automatically are
 * skipped there; CheckDancer reads the log a second time for the scripts' event, state and
 * game-time lines and replays the state's clock to predict them. Differences become report lines
 * and turn the result false, while an unreadable manifest or log ends the check at once.
 */
#include "Samples/Check/LegacyCheck.h"

#include <toml++/toml.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <string_view>

namespace
{
// Float playback against double evaluation: a few float roundings of values near 2.
constexpr double kTolerance = 1e-5;
// Below this the engine counts an "m_IsActive" value as off.
constexpr double kActiveThreshold = 0.001;
// The one wrap mode that folds game time back into the clip. Under any other value the time runs
// on and Evaluate holds the last key.
constexpr int64_t kWrapLoop = 2;
constexpr int64_t kCullBasedOnRenderers = 1;

// A curve of one dimension uses index 0 of each array and leaves the rest at zero. Slopes are
// value per unit of time, so Evaluate scales them by the segment's duration.
struct Key
{
    double time = 0.0;
    double value[3] = {};
    double inSlope[3] = {};
    double outSlope[3] = {};
};

// Evaluate needs at least one key and takes the keys in stored order, so the manifest has to list
// them by ascending time; nothing here sorts them.
struct Curve
{
    std::vector<Key> keys;
    int32_t dimension = 1;
};

// The time is counted from the start of the clip; ExpectedEvents adds whole clip lengths to place
// it in later or earlier laps.
struct Event
{
    double time = 0.0;
    std::string function;
    int64_t intParameter = 0;
};

struct Clip
{
    std::string name;
    std::vector<Event> events;
    int64_t wrapMode = 0;
    bool hasPosition = false;
    Curve position;
    bool hasActive = false;
    Curve active;
    // The later of the two curves' last key times, 0 without keys. It is the loop period, so it
    // must be above 0 before anything divides by it.
    double length = 0.0;
};

struct AnimatedObject
{
    std::string name;
    std::string clip;
    // The position from the manifest, expected in the log for as long as culling keeps the object
    // from being animated.
    double stored[3] = {};
    int64_t culling = 0;
    bool hasChild = false;
    bool playsAutomatically = true;
};

// The object a Legacy.Dancer script drives, and the frames it acts in.
struct Dancer
{
    std::string name;
    // Only the first is looked up as the played clip, so the manifest's order matters.
    std::vector<std::string> clips;
    // From this frame on, the frame itself included, time steps count at speed -1.
    int64_t reverseFrame = 0;
    // The cross-fade frame: events are strictly required before it, and the played state's time
    // and speed are compared up to and including it.
    int64_t waveFrame = 0;
    int64_t lastFrame = 0;
};

// Objects of the whole hierarchy end up in flat lists. A game object with both an Animation and a
// Dancer script appears in both lists.
struct Scene
{
    std::map<std::string, Clip> clips;
    std::vector<AnimatedObject> objects;
    // The frame in whose Update the camera moves; 0 when nothing moves it.
    int64_t cameraMoveFrame = 0;
    std::vector<Dancer> dancers;
};

struct LoggedFrame
{
    double time = 0.0;
    double position[3] = {};
    int32_t active = -1;
};

// Spreads a single number over the dimension, so a slope written as 0 gives (0, 0, 0) for a
// position. A missing node leaves out untouched, and a short array leaves its remaining components
// as they were, which for a fresh Key is zero.
void ReadNumbers(const toml::node* node, double* out, int32_t dimension)
{
    if (node == nullptr)
        return;
    if (const toml::array* a = node->as_array())
    {
        for (int32_t i = 0; i < dimension && size_t(i) < a->size(); ++i)
            out[i] = a->get(size_t(i))->value_or(0.0);
        return;
    }
    const double value = node->value_or(0.0);
    for (int32_t i = 0; i < dimension; ++i)
        out[i] = value;
}

// An empty key list is refused because Evaluate calls front() and back() on the keys, which has no
// defined result on an empty vector.
bool ReadCurve(const toml::table& table, int32_t dimension, Curve& curve, std::string& error)
{
    const toml::array* keys = table["keys"].as_array();
    if (keys == nullptr || keys->empty())
    {
        error = "a curve without keys";
        return false;
    }
    curve.dimension = dimension;
    for (const toml::node& node : *keys)
    {
        const toml::table* k = node.as_table();
        if (k == nullptr)
        {
            error = "a key that is no table";
            return false;
        }
        Key key;
        key.time = (*k)["time"].value_or(0.0);
        ReadNumbers(k->get("value"), key.value, dimension);
        ReadNumbers(k->get("inSlope"), key.inSlope, dimension);
        ReadNumbers(k->get("outSlope"), key.outSlope, dimension);
        curve.keys.push_back(key);
    }
    return true;
}

// The cubic Hermite segment around time, clamped to the first and last keys.
double Evaluate(const Curve& curve, double time, int32_t component)
{
    const std::vector<Key>& keys = curve.keys;
    if (time <= keys.front().time)
        return keys.front().value[component];
    if (time >= keys.back().time)
        return keys.back().value[component];
    // The two clamps above leave a time strictly between the first and last keys, so the search
    // stops inside the vector. It ends with keys[i - 1].time < time <= keys[i].time, which keeps
    // dt above zero even where two keys share a time.
    size_t i = 1;
    while (keys[i].time < time)
        ++i;
    const Key& a = keys[i - 1];
    const Key& b = keys[i];
    const double dt = b.time - a.time;
    const double s = (time - a.time) / dt;
    const double s2 = s * s;
    const double s3 = s2 * s;
    // For keys at times 0 and 2 with values 0 and 4 and both slopes 2, time 1 gives s = 0.5: the
    // values add 0 and 0.5 x 4 = 2, the slopes 0.125 x 2 x 2 = 0.5 and -0.5, so the result is 2,
    // on the straight line.
    return (2.0 * s3 - 3.0 * s2 + 1.0) * a.value[component] +
           (s3 - 2.0 * s2 + s) * dt * a.outSlope[component] + (-2.0 * s3 + 3.0 * s2) * b.value[component] +
           (s3 - s2) * dt * b.inSlope[component];
}

bool ReadClips(const toml::table& manifest, Scene& scene, std::string& error)
{
    const toml::array* clips = manifest["animationClips"].as_array();
    if (clips == nullptr)
    {
        error = "no [[animationClips]]";
        return false;
    }
    for (const toml::node& node : *clips)
    {
        const toml::table& table = *node.as_table();
        Clip clip;
        clip.name = table["name"].value_or(std::string());
        clip.wrapMode = table["wrapMode"].value_or(int64_t(0));
        // A position curve counts only when its path is empty or absent, meaning it moves the
        // animated object itself; curves for other paths are skipped.
        if (const toml::array* curves = table["position"].as_array())
            for (const toml::node& c : *curves)
                if ((*c.as_table())["path"].value_or(std::string()).empty())
                {
                    if (!ReadCurve(*c.as_table(), 3, clip.position, error))
                        return false;
                    clip.hasPosition = true;
                }
        if (const toml::array* curves = table["float"].as_array())
            for (const toml::node& c : *curves)
                if ((*c.as_table())["attribute"].value_or(std::string()) == "m_IsActive")
                {
                    if (!ReadCurve(*c.as_table(), 1, clip.active, error))
                        return false;
                    clip.hasActive = true;
                }
        if (const toml::array* events = table["events"].as_array())
            for (const toml::node& e : *events)
            {
                const toml::table& event = *e.as_table();
                clip.events.push_back(Event{event["time"].value_or(0.0),
                                            event["function"].value_or(std::string()),
                                            event["int"].value_or(int64_t(0))});
            }
        // With position keys ending at 1.5 and active keys at 2, the length is 2. Curves that were
        // skipped above do not lengthen the clip.
        for (const Curve* curve : {&clip.position, &clip.active})
            if (!curve->keys.empty())
                clip.length = std::max(clip.length, curve->keys.back().time);
        // Objects refer to clips by name, so a later clip of the same name replaces the earlier
        // one.
        scene.clips[clip.name] = clip;
    }
    return true;
}

// Walks the hierarchy depth first, a parent before its children. If several objects carry a
// CameraMover, the one visited last sets the frame.
void ReadObjects(const toml::array& objects, Scene& scene)
{
    for (const toml::node& node : objects)
    {
        const toml::table& object = *node.as_table();
        const toml::array* children = object["children"].as_array();
        if (const toml::array* components = object["components"].as_array())
            for (const toml::node& c : *components)
            {
                const toml::table& component = *c.as_table();
                const std::string type = component["type"].value_or(std::string());
                if (type == "Animation")
                {
                    AnimatedObject animated;
                    animated.name = object["name"].value_or(std::string());
                    animated.clip = component["fields"]["m_Animation"].value_or(std::string());
                    animated.culling = component["fields"]["m_CullingType"].value_or(int64_t(0));
                    ReadNumbers(object.get("position"), animated.stored, 3);
                    animated.hasChild = children != nullptr && !children->empty();
                    animated.playsAutomatically = component["fields"]["m_PlayAutomatically"].value_or(true);
                    scene.objects.push_back(animated);
                }
                if (type == "MonoBehaviour" && component["script"].value_or(std::string()) == "Legacy.Dancer")
                {
                    Dancer dancer;
                    dancer.name = object["name"].value_or(std::string());
                    dancer.reverseFrame = component["fields"]["reverseFrame"].value_or(int64_t(0));
                    dancer.waveFrame = component["fields"]["waveFrame"].value_or(int64_t(0));
                    dancer.lastFrame = component["fields"]["lastFrame"].value_or(int64_t(0));
                    // The clip list belongs to another component of the same game object, so the
                    // siblings are searched for "m_Animations" and their entries kept in order.
                    for (const toml::node& a : *components)
                        if (const toml::array* listed = (*a.as_table())["fields"]["m_Animations"].as_array())
                            for (const toml::node& clip : *listed)
                                dancer.clips.push_back(clip.value_or(std::string()));
                    scene.dancers.push_back(dancer);
                }
                if (type == "MonoBehaviour" &&
                    component["script"].value_or(std::string()) == "Legacy.CameraMover")
                    scene.cameraMoveFrame = component["fields"]["frame"].value_or(int64_t(0));
            }
        if (children != nullptr)
            ReadObjects(*children, scene);
    }
}

bool ReadScene(const std::string& path, Scene& scene, std::string& error)
{
    toml::table manifest;
    // toml++ reports both a syntax error and a file it cannot open through parse_error, so this
    // one handler covers the two.
    try
    {
        manifest = toml::parse_file(path);
    }
    catch (const toml::parse_error& e)
    {
        error = path + ": " + std::string(e.description());
        return false;
    }
    if (!ReadClips(manifest, scene, error))
    {
        error = path + ": " + error;
        return false;
    }
    const toml::array* scenes = manifest["scenes"].as_array();
    // Only the first scene of the manifest is checked.
    const toml::array* objects =
        scenes != nullptr && !scenes->empty() ? (*scenes->get(0)->as_table())["objects"].as_array() : nullptr;
    if (objects == nullptr)
    {
        error = path + ": no scene objects";
        return false;
    }
    ReadObjects(*objects, scene);
    if (scene.objects.empty())
    {
        error = path + ": no game object has an Animation component";
        return false;
    }
    return true;
}

// Frames by object name, then by frame number.
bool ReadLog(const std::string& path, std::map<std::string, std::map<int32_t, LoggedFrame>>& frames,
             std::string& error)
{
    std::ifstream in(path);
    if (!in)
    {
        error = path + ": cannot be read";
        return false;
    }
    std::string text;
    int32_t number = 0;
    while (std::getline(in, text))
    {
        ++number;
        // The marker may stand anywhere in the line, so a log prefix before it does no harm. The
        // Dancer's lines have another word after "legacy" and do not match.
        const size_t at = text.find("legacy frame ");
        if (at == std::string::npos)
            continue;
        char name[128] = {};
        int32_t frame = 0;
        LoggedFrame logged;
        // Seven conversions must succeed, so a line cut short is an error instead of a frame with
        // defaults. The name ends at the first blank and is limited to 127 characters to leave
        // room for the terminator.
        if (std::sscanf(text.c_str() + at, "legacy frame %d %127s time %lf x %lf y %lf z %lf active %d",
                        &frame, name, &logged.time, &logged.position[0], &logged.position[1],
                        &logged.position[2], &logged.active) != 7)
        {
            error = path + ":" + std::to_string(number) + ": a legacy line the check cannot read";
            return false;
        }
        // emplace does not overwrite, so a second line for the same object and frame is caught
        // here instead of hiding the first.
        if (!frames[name].emplace(frame, logged).second)
        {
            error = path + ":" + std::to_string(number) + ": frame " + std::to_string(frame) + " of " + name +
                    " logged twice";
            return false;
        }
    }
    return true;
}

// One event a Dancer line logged, or the check expects.
struct FiredEvent
{
    int32_t frame = 0;
    std::string function;
    int64_t intParameter = 0;
    double time = 0.0;
    std::string state;
};

// The played state's time after each frame's step: 0 in frame 1, where Start plays it, then advanced by the
// frames' game-time steps at speed 1, and at speed -1 from the reverse frame on.
std::map<int32_t, double> StateTimesAfterSteps(const Dancer& dancer,
                                               const std::map<int32_t, double>& gameTimes)
{
    std::map<int32_t, double> after;
    double time = 0.0;
    for (auto frame = gameTimes.begin(); frame != gameTimes.end(); ++frame)
    {
        // With game times 0.5, 0.6, 0.7, 0.8 and reverse frame 4, the state's times are 0, 0.1,
        // 0.2, 0.1. The first logged time only serves as the origin.
        if (frame != gameTimes.begin())
            time += (frame->first >= dancer.reverseFrame ? -1.0 : 1.0) *
                    (frame->second - std::prev(frame)->second);
        after[frame->first] = time;
    }
    return after;
}

// The events of the played clip crossed by the state's times after each frame's step; a loop of length L
// repeats every event at its time + k L. Forward steps fire a < x <= b ascending, backward ones b <= x < a
// descending.
std::vector<FiredEvent> ExpectedEvents(const Clip& clip, const Dancer& dancer,
                                       const std::map<int32_t, double>& after, int32_t lastFrame)
{
    std::vector<FiredEvent> fired;
    // Stops at the first frame without a time. As the caller made sure that frame 1 is present,
    // the look-up of frame - 1 below cannot fail.
    for (int32_t frame = 2; frame <= lastFrame && after.count(frame) != 0; ++frame)
    {
        const double speed = frame >= dancer.reverseFrame ? -1.0 : 1.0;
        const double time = after.at(frame - 1);
        const double next = after.at(frame);
        std::vector<FiredEvent> step;
        const double low = std::min(time, next);
        const double high = std::max(time, next);
        // The range is one lap wider than the step so that events on a lap boundary are met from
        // both sides. With length 2 and a step from 1.9 to 2.1 it covers laps -1 to 2: an event at
        // 0 is found in lap 1 and one at 2 in lap 0, both at time 2.
        for (int64_t lap = int64_t(std::floor(low / clip.length)) - 1;
             lap <= int64_t(std::ceil(high / clip.length)); ++lap)
            for (const Event& event : clip.events)
            {
                const double at = event.time + double(lap) * clip.length;
                // The step's start is excluded and its end included, so an event exactly on a
                // frame's time fires once, also when play turns round there. An event at 0
                // therefore does not fire as play starts, only when a later step reaches it.
                const bool crossed = speed > 0.0 ? (at > time && at <= next) : (at >= next && at < time);
                if (crossed)
                    step.push_back(
                        FiredEvent{frame, event.function, event.intParameter, event.time, clip.name});
            }
        // Laps and events ascend together; a backward step meets them the other way round.
        if (speed < 0.0)
            std::reverse(step.begin(), step.end());
        fired.insert(fired.end(), step.begin(), step.end());
    }
    return fired;
}

// Events are compared through this text, so it decides what counts as equal: six significant
// digits of an OnMark time and its state name, or the integer of any other function, whose time is
// left out.
std::string DescribeEvent(const FiredEvent& event)
{
    char text[160];
    if (event.function == "OnMark")
        std::snprintf(text, sizeof text, "frame %d OnMark time %.6g state %s", event.frame, event.time,
                      event.state.c_str());
    else
        std::snprintf(text, sizeof text, "frame %d %s %lld", event.frame, event.function.c_str(),
                      static_cast<long long>(event.intParameter));
    return text;
}

// The Dancer lines of the log: events, states and the index look-up.
bool CheckDancer(const Scene& scene, const Dancer& dancer, const std::string& path,
                 std::vector<std::string>& report)
{
    // ExpectedEvents divides by the clip's length, so a clip without one is refused together with
    // an unknown name.
    const auto played = dancer.clips.empty() ? scene.clips.end() : scene.clips.find(dancer.clips.front());
    if (played == scene.clips.end() || !(played->second.length > 0.0))
    {
        report.push_back(dancer.name + ": its first clip is not in the manifest");
        return false;
    }
    std::ifstream in(path);
    std::vector<FiredEvent> logged;
    std::vector<std::string> states;
    bool outOfBounds = false;
    std::map<int32_t, double> gameTimes;
    std::string text;
    while (std::getline(in, text))
    {
        // A game-time line that does not parse is passed over here; the missing frame shows up
        // later, when the times are counted.
        if (size_t at = text.find("legacy dancer frame "); at != std::string::npos)
        {
            int32_t frame = 0;
            double time = 0.0;
            if (std::sscanf(text.c_str() + at, "legacy dancer frame %d time %lf", &frame, &time) == 2)
                gameTimes[frame] = time;
        }
        if (text.find("legacy index 2: Animation State out of bounds!") != std::string::npos)
            outOfBounds = true;
        if (size_t at = text.find("legacy state frame "); at != std::string::npos)
            states.push_back(text.substr(at));
        const size_t at = text.find("legacy event frame ");
        if (at == std::string::npos)
            continue;
        FiredEvent event;
        char function[64] = {};
        char state[64] = {};
        long long value = 0;
        // The two forms differ after the function name: OnMark carries a time and a state, others
        // an integer. A line of the second form fails here at the literal "OnMark", having set
        // just the frame, which the next attempt reads again.
        if (std::sscanf(text.c_str() + at, "legacy event frame %d OnMark time %lf state %63s", &event.frame,
                        &event.time, state) == 3)
        {
            event.function = "OnMark";
            event.state = state;
        }
        else if (std::sscanf(text.c_str() + at, "legacy event frame %d %63s %lld", &event.frame, function,
                             &value) == 3)
        {
            event.function = function;
            event.intParameter = value;
        }
        else
        {
            report.push_back(path + ": an event line the check cannot read: " + text);
            return false;
        }
        logged.push_back(event);
    }
    bool ok = true;
    if (!outOfBounds)
    {
        report.push_back(dancer.name + ": no \"legacy index 2: Animation State out of bounds!\" line");
        ok = false;
    }
    // Before the cross-fade every event is due; while Steps fades out it may still fire what is due next.
    const int32_t fadeFrames = 9;
    if (gameTimes.size() < size_t(dancer.waveFrame) || gameTimes.begin()->first != 1)
    {
        report.push_back(dancer.name + ": the frames' game times are not logged up to the cross-fade");
        return false;
    }
    // Update logs the states before the frame's step: the time the previous frame's step left.
    const std::map<int32_t, double> after = StateTimesAfterSteps(dancer, gameTimes);
    std::map<int32_t, double> before{{1, 0.0}};
    for (const auto& [frame, time] : after)
        before[frame + 1] = time;
    const std::vector<FiredEvent> expected =
        ExpectedEvents(played->second, dancer, after, int32_t(dancer.waveFrame) + fadeFrames);
    size_t i = 0;
    // Every logged event must have its match, but an expected one may be absent from the
    // cross-fade frame on. With waveFrame 60, an event due in frame 65 may be logged or not, while
    // one logged in frame 70 has no counterpart and fails.
    for (; i < logged.size() || (i < expected.size() && expected[i].frame < dancer.waveFrame); ++i)
    {
        const std::string got = i < logged.size() ? DescribeEvent(logged[i]) : "nothing";
        const std::string want = i < expected.size() ? DescribeEvent(expected[i]) : "nothing";
        if (got != want)
        {
            report.push_back(dancer.name + ": event " + std::to_string(i + 1) + " is " + got + ", expected " +
                             want);
            ok = false;
            // One missing event shifts all that follow, so only the first difference is reported.
            break;
        }
    }
    size_t checkedStates = 0;
    for (const std::string& line : states)
    {
        int32_t frame = 0;
        char name[64] = {};
        double t = 0.0, speed = 0.0, length = 0.0;
        if (std::sscanf(line.c_str(), "legacy state frame %d %63s time %lf speed %lf length %lf", &frame,
                        name, &t, &speed, &length) != 5)
        {
            report.push_back(path + ": a state line the check cannot read: " + line);
            return false;
        }
        const auto clip = scene.clips.find(name);
        if (clip == scene.clips.end() || std::fabs(length - clip->second.length) > kTolerance)
        {
            report.push_back(dancer.name + ": " + line + ": the length is not its clip's");
            ok = false;
        }
        // Other clips' state lines get just the length check above, as their clocks are not
        // modelled.
        if (clip != scene.clips.end() && clip->first == played->first && frame <= dancer.waveFrame)
        {
            // In the reverse frame the line already shows speed -1, yet its time is still the one
            // the last forward step reached.
            const double wantSpeed = frame >= dancer.reverseFrame ? -1.0 : 1.0;
            const auto want = before.find(frame);
            if (speed != wantSpeed || want == before.end() || std::fabs(t - want->second) > 1e-4)
            {
                report.push_back(dancer.name + ": " + line + ": expected time " +
                                 std::to_string(want == before.end() ? 0.0 : want->second) + " speed " +
                                 std::to_string(wantSpeed));
                ok = false;
            }
        }
        ++checkedStates;
    }
    // A log without state lines would otherwise pass with nothing compared.
    if (checkedStates == 0)
    {
        report.push_back(dancer.name + ": no state lines");
        ok = false;
    }
    char summary[160];
    std::snprintf(summary, sizeof summary, "%s: %zu events and %zu state lines checked", dancer.name.c_str(),
                  logged.size(), checkedStates);
    report.push_back(summary);
    return ok;
}

// Expects three components. Nine significant digits are enough to tell any two different floats
// apart.
std::string Describe(const double* v)
{
    char text[128];
    std::snprintf(text, sizeof text, "(%.9g, %.9g, %.9g)", v[0], v[1], v[2]);
    return text;
}
} // namespace

bool CheckLegacySample(const std::string& manifest, const std::string& log, std::vector<std::string>& report)
{
    Scene scene;
    std::map<std::string, std::map<int32_t, LoggedFrame>> frames;
    std::string error;
    if (!ReadScene(manifest, scene, error) || !ReadLog(log, frames, error))
    {
        report.push_back(error);
        return false;
    }
    bool ok = true;
    // Stops adding lines once the report holds 20, but still records the failure. The summaries
    // and CheckDancer's lines are pushed directly and are not held back by this limit.
    auto fail = [&](const std::string& text)
    {
        if (report.size() < 20)
            report.push_back(text);
        ok = false;
    };
    for (const AnimatedObject& object : scene.objects)
    {
        // A script plays it: the Dancer lines below check it.
        if (!object.playsAutomatically)
            continue;
        const auto clip = scene.clips.find(object.clip);
        if (clip == scene.clips.end() || !clip->second.hasPosition)
        {
            fail(object.name + ": plays \"" + object.clip +
                 "\", which the manifest has no root position curve of");
            continue;
        }
        const auto logged = frames.find(object.name);
        if (logged == frames.end() || logged->second.empty())
        {
            fail(object.name + ": no legacy lines in the log");
            continue;
        }
        // The inner map is ordered by frame, so its last entry bounds the loop, and walking from 1
        // exposes gaps in between.
        const int32_t last = logged->second.rbegin()->first;
        int32_t matched = 0;
        double largest = 0.0;
        double previousTime = 0.0;
        for (int32_t frame = 1; frame <= last; ++frame)
        {
            const std::string at = object.name + " frame " + std::to_string(frame);
            const auto line = logged->second.find(frame);
            if (line == logged->second.end())
            {
                fail(at + ": not logged");
                continue;
            }
            // The components play from the scene's load, at game time 0.
            double time = line->second.time;
            // Equal times are accepted. The negated comparison also fails for a time that is not a
            // number.
            if (!(time >= previousTime))
                fail(at + ": the game time " + std::to_string(time) + " runs backwards");
            previousTime = time;
            // For a length of 2, time 5.3 becomes 1.3, and exactly 4 becomes 0, the first key and
            // not the last. A zero length is kept out because fmod by zero gives no number.
            if (clip->second.wrapMode == kWrapLoop && clip->second.length > 0.0)
                time = std::fmod(time, clip->second.length);
            // A camera frame of 0 means that nothing ever brings the object into view, so it is
            // expected at its stored position throughout.
            const bool unseen = object.culling == kCullBasedOnRenderers &&
                                (scene.cameraMoveFrame == 0 || frame <= scene.cameraMoveFrame);
            double expected[3];
            for (int32_t c = 0; c < 3; ++c)
                expected[c] = unseen ? object.stored[c] : Evaluate(clip->second.position, time, c);
            for (int32_t c = 0; c < 3; ++c)
            {
                const double difference = std::fabs(line->second.position[c] - expected[c]);
                largest = std::max(largest, difference);
                // Written as a negation so that a position that is not a number fails too. One
                // report per frame is enough, hence the break, after which the frame's remaining
                // components do not enter the largest difference.
                if (!(difference <= kTolerance))
                {
                    fail(at + ": position " + Describe(line->second.position) + ", expected " +
                         Describe(expected));
                    break;
                }
            }
            // Culling plays no part here: the active curve is compared in unseen frames as well,
            // at the same wrapped time.
            if (object.hasChild && clip->second.hasActive)
            {
                const bool on = std::fabs(Evaluate(clip->second.active, time, 0)) > kActiveThreshold;
                if (line->second.active != (on ? 1 : 0))
                    fail(at + ": child active " + std::to_string(line->second.active) + ", expected " +
                         (on ? "1" : "0"));
            }
            // Counts the frames found in the log, those with differences included.
            ++matched;
        }
        char summary[256];
        std::snprintf(summary, sizeof summary, "%s: %d frames checked, largest difference %.3g",
                      object.name.c_str(), matched, largest);
        report.push_back(summary);
    }
    // CheckDancer stands left of the && so that it runs and reports for each dancer even after an
    // earlier failure.
    for (const Dancer& dancer : scene.dancers)
        ok = CheckDancer(scene, dancer, log, report) && ok;
    return ok;
}
