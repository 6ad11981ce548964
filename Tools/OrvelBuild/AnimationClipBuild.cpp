// [[animationClips]]: animation clips written from keys in the manifest or a glTF animation; animator
// clips (legacy = false) get their muscle clip baked.
#include "Platform/ResolvedPath.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Tools/OrvelBuild/GltfClipCurves.h"
#include "Tools/OrvelBuild/GltfImport.h"
#include "Tools/OrvelBuild/Manifest.h"
#include "Tools/OrvelBuild/ManifestKeys.h"
#include "Tools/OrvelBuild/MuscleClipBake.h"
#include "Tools/OrvelBuild/ObjectBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// Key times in seconds from the clip's start: a compressed clip stores them in hundredths, in 32-bit
// steps, and a dense clip's frame (time × rate) is a 32-bit integer.
constexpr double kMaxKeyTime = 1e6;
// Samples a second: its inverse is a time too (a reference curve's last object stays one sample).
constexpr double kMinSampleRate = 1e-3;
// Together with kMaxKeyTime this bounds a dense frame number: 1e6 seconds at 1e3 samples give 1e9,
// below the 32-bit limit of about 2.1e9.
constexpr double kMaxSampleRate = 1e3;
// The accepted values have gaps, so WrapModeIn searches this list instead of testing a range: 3
// lies between valid modes and is refused.
constexpr int64_t kWrapModes[] = {0, 1, 2, 4, 8};

// Builds the key that error messages show for an array element: "animationClips" and 2 give
// "animationClips[2]".
std::string Indexed(const std::string& key, size_t index)
{
    return key + "[" + std::to_string(index) + "]";
}

// Checks the number as a double before narrowing it: 1e39 is finite but beyond the largest float,
// about 3.4e38, and would not survive the cast. Reading *number after the check relies on FailAt
// not returning, as the other checks here do.
float FloatOf(const toml::node& value, const std::string& key)
{
    const std::optional<double> number = value.value<double>();
    constexpr double kLargest = std::numeric_limits<float>::max();
    if (!number || !std::isfinite(*number) || std::fabs(*number) > kLargest)
        FailAt(value, key,
               "expected a finite number" + (number ? std::string() : ", found " + KindOf(value)));
    return float(*number);
}

// The fallback stands in for an absent key only; a value that is present but is no usable number
// fails in FloatOf.
float FloatIn(const toml::table& entry, const char* name, const std::string& key, float fallback)
{
    const toml::node* value = Find(entry, name);
    return value != nullptr ? FloatOf(*value, Joined(key, name)) : fallback;
}

// Like FloatIn, with both bounds allowed. The fallback is returned without a range check.
float FloatInRange(const toml::table& entry, const char* name, const std::string& key, float fallback,
                   double low, double high)
{
    const toml::node* value = Find(entry, name);
    if (value == nullptr)
        return fallback;
    const float number = FloatOf(*value, Joined(key, name));
    // The bounds are rounded to float just as the number was, so a manifest value written exactly
    // as a bound is accepted.
    if (number < float(low) || number > float(high))
        FailAt(*value, Joined(key, name),
               "expected " + NumberText(low) + " to " + NumberText(high) + ", found " + NumberText(number));
    return number;
}

// Gives 0, the default mode, when the key is absent. is_integer is asked first, so 2.0 or true is
// refused whatever a conversion to int64_t would make of it.
int32_t WrapModeIn(const toml::table& entry, const std::string& key)
{
    const toml::node* value = Find(entry, "wrapMode");
    if (value == nullptr)
        return 0;
    const std::optional<int64_t> mode = value->is_integer() ? value->value<int64_t>() : std::nullopt;
    if (!mode || std::find(std::begin(kWrapModes), std::end(kWrapModes), *mode) == std::end(kWrapModes))
        FailAt(*value, Joined(key, "wrapMode"),
               "expected 0 (default), 1 (once), 2 (loop), 4 (ping-pong) or 8 (clamp forever), found " +
                   (mode ? std::to_string(*mode) : KindOf(*value)));
    return int32_t(*mode);
}

// A number, or an array of count numbers.
template <typename T> T ValueOf(const toml::node& value, const std::string& key)
{
    T result = CurveZero<T>();
    constexpr int kCount = kCurveComponents<T>;
    if constexpr (kCount == 1)
        result = FloatOf(value, key);
    else
    {
        const toml::array* values = value.as_array();
        // The length has to match exactly, with no padding or cutting: for a three-component type,
        // arrays of two or four numbers both fail.
        if (values == nullptr || values->size() != size_t(kCount))
            FailAt(value, key, "expected an array of " + std::to_string(kCount) + " numbers");
        // Each element is read under its own key, so a bad third number is reported at "[2]" and
        // not at the whole array.
        for (int i = 0; i < kCount; ++i)
            CurveComponent(result, i) = FloatOf(*values->get(size_t(i)), Indexed(key, size_t(i)));
    }
    return result;
}

// A rotation key is played normalised, in floats: one of length 0, or whose squared length overflows,
// would pose its transform at NaN.
void CheckRotation(const Quaternionf& q, const toml::node& value, const std::string& key)
{
    const float squared = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    // The squares are floats, so tiny components count as zero too: 1e-30 squared underflows to 0
    // and the key is refused.
    if (!(squared > 0.0f))
        FailAt(value, key, "a rotation key is not all zero");
    // A component of 2e19 is itself a valid float, but its square, 4e38, is past the float range
    // and becomes infinity.
    if (!std::isfinite(squared))
        FailAt(value, key, "a rotation key is too long to normalise: its squared length overflows a float");
}

// The keys of one curve, in ascending time order, and its wrap modes (as stored: 0 ping-pong, 1 repeat,
// 2 clamp).
template <typename T>
void ReadCurve(const toml::table& entry, const std::string& key, AnimationCurveTpl<T>& curve)
{
    // Looked up apart from ArrayOf so that a missing list and an empty one get separate messages,
    // the first placed at the curve's table and the second at the list itself.
    const toml::node* keysNode = Find(entry, "keys");
    if (keysNode == nullptr)
        FailAt(entry, Joined(key, "keys"), "missing: a curve needs keys");
    const toml::array& keys = ArrayOf(entry, "keys", key);
    if (keys.empty())
        FailAt(*keysNode, Joined(key, "keys"), "a curve needs at least one key");
    for (size_t k = 0; k < keys.size(); ++k)
    {
        const std::string where = Indexed(Joined(key, "keys"), k);
        const toml::table& table = TableOf(keys[k], where);
        CheckKeys(table, ManifestTable::kAnimationClipKey, where);
        const toml::node* time = Find(table, "time");
        const toml::node* value = Find(table, "value");
        if (time == nullptr || value == nullptr)
            FailAt(table, Joined(where, time == nullptr ? "time" : "value"), "missing");
        // Time and value are both required and known to be present here. The slopes start as the
        // constructor leaves them.
        KeyframeTpl<T> frame(FloatOf(*time, Joined(where, "time")),
                             ValueOf<T>(*value, Joined(where, "value")));
        if (frame.time < 0.0f || frame.time > float(kMaxKeyTime))
            FailAt(*time, Joined(where, "time"),
                   "expected 0 to " + NumberText(kMaxKeyTime) + " seconds, found " + NumberText(frame.time));
        // For other value types this is not even compiled, so an all-zero vector key passes.
        if constexpr (std::is_same_v<T, Quaternionf>)
            CheckRotation(frame.value, *value, Joined(where, "value"));
        // Each slope is optional on its own: a key may give one, both or neither, and one left out
        // keeps its starting value.
        if (const toml::node* in = Find(table, "inSlope"))
            frame.inSlope = ValueOf<T>(*in, Joined(where, "inSlope"));
        if (const toml::node* out = Find(table, "outSlope"))
            frame.outSlope = ValueOf<T>(*out, Joined(where, "outSlope"));
        // Curves find segments by time: keys out of order or at one time would make some unreachable.
        if (!curve.GetKeys().empty() && !(frame.time > curve.GetKeys().back().time))
            FailAt(*time, Joined(where, "time"), "keys must be in ascending time order");
        // Appended only after its checks, so back() is the last accepted key. The comparison is
        // strict: times 0, 0.5 and 0.5 fail at the third key.
        curve.GetKeys().push_back(frame);
    }
    // These codes are not those of the clip's wrapMode: 2 means clamp here but loop there. A curve
    // that names neither side clamps at both.
    const int32_t pre = int32_t(IntegerIn(entry, "preWrap", key, kCurveWrapClamp, 0, 2));
    const int32_t post = int32_t(IntegerIn(entry, "postWrap", key, kCurveWrapClamp, 0, 2));
    curve.SetStoredInfinity(pre, post);
}

// One reader for the position, rotation, euler and scale lists: the type of Record's curve member
// selects the ReadCurve instance, and with it how many numbers a value takes. Records are appended
// in manifest order.
template <typename Record>
void ReadTransformCurves(const toml::table& entry, const char* name, const std::string& key,
                         dynamic_array<Record>& records)
{
    const toml::array& curves = ArrayOf(entry, name, key);
    for (size_t c = 0; c < curves.size(); ++c)
    {
        const std::string where = Indexed(Joined(key, name), c);
        const toml::table& table = TableOf(curves[c], where);
        CheckKeys(table, ManifestTable::kAnimationClipCurve, where);
        Record record;
        record.path = String(TextOf(table, "path", where, "").c_str());
        ReadCurve(table, where, record.curve);
        records.push_back(record);
    }
}

// The channels of a glTF animation (source and animation) appended as the clip's transform curves.
void AddSourceAnimation(const toml::table& entry, const std::string& key, const std::string& manifestPath,
                        AnimationClip& clip)
{
    const toml::node* source = Find(entry, "source");
    const toml::node* animation = Find(entry, "animation");
    // source and animation come as a pair: with neither there is nothing to import, and with just
    // one the entry is refused at the key that is there.
    if (source == nullptr && animation == nullptr)
        return;
    if (source == nullptr)
        FailAt(*animation, Joined(key, "animation"), "names an animation of source, which is missing");
    if (animation == nullptr)
        FailAt(*source, Joined(key, "animation"), "missing: the name or index of the source's animation");
    fs::path path = TextOf(entry, "source", key, nullptr);
    // A relative source is taken from the manifest's folder, not from the working directory:
    // "models/hero.glb" named in "/game/build.toml" opens "/game/models/hero.glb".
    if (path.is_relative())
        path = fs::path(manifestPath).parent_path() / path;
    const std::string name = TextOf(entry, "animation", key, nullptr);
    std::vector<ImportedAnimationChannel> channels;
    std::string reason;
    if (!ImportGltfAnimationFile(ResolvedPath(path.string()), name, channels, reason))
    {
        // A missing animation is the animation key's fault; anything else is the file's.
        const bool named = reason.find("there is no animation '") != std::string::npos;
        // The choice of key rests on the wording of the importer's message. If that text is
        // changed there, the search string has to change with it, or a wrong animation name is
        // reported against source.
        FailAt(named ? *animation : *source, Joined(key, named ? "animation" : "source"), reason);
    }
    // Imported channels join the curves already read from the manifest, so one clip can hold both.
    AppendGltfClipCurves(channels, clip);
}

// An animator clip (legacy = false) gets its muscle clip baked with the entry's settings; a legacy clip
// has none (its size stays 0, which the player reads as none) and takes no settings.
void BakeAnimatorClip(const toml::table& entry, const std::string& key, AnimationClip& clip)
{
    clip.m_MuscleClipSize = 0;
    if (clip.m_Legacy)
    {
        // Settings on a legacy clip are refused, not ignored, so that an entry which forgot legacy
        // = false shows up as an error. The names come from MuscleClipSettingKeys, so a setting
        // added there is covered here too.
        for (const ManifestKey& setting : MuscleClipSettingKeys())
            if (const toml::node* value = Find(entry, setting.name))
                FailAt(*value, Joined(key, setting.name),
                       "only animator clips take this setting: add legacy = false");
        return;
    }
    // The bake reads the clip's finished curves, so this runs after both the manifest's curves and
    // the glTF channels are in.
    MuscleClipSettings settings = ReadMuscleClipSettings(entry, key);
    // Sampled glTF channels are keyed at every frame with straight lines between: dense rows hold them
    // in less room than cubic segments.
    settings.denseLinearCurves = Find(entry, "source") != nullptr;
    std::string error;
    if (!BakeMuscleClip(clip, settings, error))
    {
        // Euler curves are refused as such; other faults lie in the keys, of the source file when there is
        // one.
        const char* at = Find(entry, "euler") != nullptr && !clip.m_EulerCurves.empty() ? "euler"
                         : Find(entry, "source") != nullptr                             ? "source"
                                                                                        : "legacy";
        // The dereference depends on at naming a key that is present. "euler" and "source" were
        // just found, and "legacy" must be there because the flag defaults to true: an animator
        // clip gets this far only by stating legacy = false.
        FailAt(*Find(entry, at), Joined(key, at), "cannot bake the animator clip: " + error);
    }
}
} // namespace

// Builds one AnimationClip for each manifest entry: settings first, then curves and events, then
// the glTF channels, and last the bake, which needs everything before it. Clips are registered by
// name in m_Assets, where the controllers later look them up, so this has to run before
// BuildAnimatorControllers.
void ObjectBuilder::BuildAnimationClips(int32_t file)
{
    const toml::array& clips = ArrayOf(m_Manifest, "animationClips", "");
    for (size_t i = 0; i < clips.size(); ++i)
    {
        const std::string key = Indexed("animationClips", i);
        const toml::table& entry = TableOf(clips[i], key);
        CheckKeys(entry, ManifestTable::kAnimationClip, key);
        const std::string name = TextOf(entry, "name", key, nullptr);
        ClaimAssetName(entry, name, key);
        // The cast is valid because Make is asked for AnimationClip's own class ID. Taking the
        // file's next local ID here numbers the clips in manifest order.
        auto* clip = static_cast<AnimationClip*>(
            Make(file, m_Files[file].nextLocalID++, AnimationClip::kClassID, nullptr, key, true));
        clip->SetName(name.c_str());
        // Clips are legacy unless the entry says otherwise; the flag decides in BakeAnimatorClip
        // whether a muscle clip is made.
        clip->m_Legacy = FlagOf(entry, "legacy", key, true);
        clip->m_Compressed = FlagOf(entry, "compressed", key, false);
        clip->m_WrapMode = WrapModeIn(entry, key);
        // 60 samples a second when the key is absent, otherwise 0.001 to 1000.
        clip->m_SampleRate = FloatInRange(entry, "sampleRate", key, 60.0f, kMinSampleRate, kMaxSampleRate);
        ReadTransformCurves(entry, "position", key, clip->m_PositionCurves);
        ReadTransformCurves(entry, "rotation", key, clip->m_RotationCurves);
        ReadTransformCurves(entry, "euler", key, clip->m_EulerCurves);
        ReadTransformCurves(entry, "scale", key, clip->m_ScaleCurves);

        const toml::array& floats = ArrayOf(entry, "float", key);
        for (size_t c = 0; c < floats.size(); ++c)
        {
            const std::string where = Indexed(Joined(key, "float"), c);
            const toml::table& table = TableOf(floats[c], where);
            CheckKeys(table, ManifestTable::kAnimationClipFloatCurve, where);
            ClipFloatCurve record;
            record.path = String(TextOf(table, "path", where, "").c_str());
            record.attribute = String(TextOf(table, "attribute", where, nullptr).c_str());
            const toml::node* type = Find(table, "type");
            const toml::node* script = Find(table, "script");
            // The animated component is given in one of three ways: a script's name, a numeric
            // class ID or an engine class name. Giving both script and type, or neither, is an
            // error.
            if (script != nullptr)
            {
                if (type != nullptr)
                    FailAt(*type, Joined(where, "type"),
                           "a script's curve animates its MonoBehaviour: give "
                           "type or script, not both");
                const std::string scriptName = TextOf(table, "script", where, nullptr);
                // ScriptFor answers 0 for a name it does not know, which is why 0 is refused
                // before it can become a reference.
                const int32_t scriptID = ScriptFor(scriptName);
                if (scriptID == 0)
                    FailAt(*script, Joined(where, "script"),
                           "no script \"" + scriptName + "\" under [[scripts]]");
                // All scripts share MonoBehaviour's class ID, so the script reference is what
                // tells one script's curve from another's.
                record.classID = MonoBehaviour::kClassID;
                record.script = PPtr<MonoScript>(scriptID);
            }
            else if (type == nullptr)
                FailAt(table, Joined(where, "type"), "missing: the animated component's type or class ID");
            else if (type->is_integer())
                record.classID = int32_t(IntegerIn(table, "type", where, 0, 1, 0x7FFFFFFF));
            else
            {
                const std::string typeName = TextOf(table, "type", where, nullptr);
                record.classID = Object::ClassIDOfName(typeName.c_str());
                if (record.classID <= 0)
                    FailAt(*type, Joined(where, "type"), "no engine class \"" + typeName + "\"");
            }
            // The common tail of all three cases; classID is set by now, or the entry has already
            // failed.
            ReadCurve(table, where, record.curve);
            clip->m_FloatCurves.push_back(record);
        }

        const toml::array& events = ArrayOf(entry, "events", key);
        for (size_t e = 0; e < events.size(); ++e)
        {
            const std::string where = Indexed(Joined(key, "events"), e);
            const toml::table& table = TableOf(events[e], where);
            CheckKeys(table, ManifestTable::kAnimationClipEvent, where);
            AnimationEvent event;
            const toml::node* time = Find(table, "time");
            if (time == nullptr)
                FailAt(table, Joined(where, "time"), "missing");
            // Compared next with the event read before it. Equal times are allowed here, unlike
            // curve keys: 1.0 and 1.0 pass, 1.0 and 0.5 fail.
            event.time = FloatOf(*time, Joined(where, "time"));
            // The firing walk relies on ascending times.
            if (!clip->m_Events.empty() && event.time < clip->m_Events.back().time)
                FailAt(*time, Joined(where, "time"), "events must be in ascending time order");
            event.functionName = String(TextOf(table, "function", where, nullptr).c_str());
            event.data = String(TextOf(table, "data", where, "").c_str());
            event.floatParameter = FloatIn(table, "float", where, 0.0f);
            event.intParameter = int32_t(IntegerIn(table, "int", where, 0, INT32_MIN, INT32_MAX));
            if (const toml::node* object = Find(table, "object"))
            {
                const std::string objectName = TextOf(table, "object", where, nullptr);
                // An event can point only at what m_Assets holds at this moment, such as a clip
                // earlier in the list. This clip's own instance ID is entered at the end of its
                // pass, so the order of manifest entries matters.
                const auto found = m_Assets.find(objectName);
                if (found == m_Assets.end())
                    FailAt(*object, Joined(where, "object"), "no asset \"" + objectName + "\"");
                event.objectReferenceParameter = PPtr<Object>(found->second);
            }
            clip->m_Events.push_back(event);
        }
        // Must stay between the manifest's curves and the bake: channels added after the bake
        // would be missing from the muscle clip.
        AddSourceAnimation(entry, key, m_ManifestPath, *clip);
        BakeAnimatorClip(entry, key, *clip);
        clip->MarkModified(false);
        // Registered last, after every check on the entry has passed. AnimatorClipNamed turns the
        // name back into the clip through this map.
        m_Assets[name] = clip->GetInstanceID();
        m_Names.AddObjectAsset(name, clip->GetInstanceID(), "AnimationClip");
    }
}
