/*
 * Fills a clip with keyed curves chosen by a kind name, picks the settings that go with them and
 * hands both to BakeMuscleClip, whose result is the answer. Curves are appended, so a clip that
 * already holds some keeps them. An unknown kind sets the error and leaves the clip untouched.
 */
#include "Tools/SerializedFileWriter/MuscleClipSeeds.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Tools/OrvelBuild/MuscleClipBake.h"

#include <cmath>

namespace
{

// Makes a straight line by giving the facing slopes the rise over the length: 3 to 5 in 1 second
// gives 2. The length divides, so it must not be zero.
void AddFloat(AnimationClip& clip, const char* attribute, int32_t classID, float a, float b, float length)
{
    ClipFloatCurve record;
    record.attribute = String(attribute);
    record.classID = classID;
    Keyframe first(0.0f, a), last(length, b);
    first.outSlope = last.inSlope = (b - a) / length;
    record.curve.GetKeys().push_back(first);
    record.curve.GetKeys().push_back(last);
    clip.m_FloatCurves.push_back(record);
}

} // namespace

bool FillBakedClipSeed(AnimationClip& clip, const std::string& kind, std::string& error)
{
    MuscleClipSettings settings;
    if (kind == "generic")
    {
        ClipVector3Curve position;
        position.path = String("Body");
        position.curve.GetKeys().push_back(KeyframeTpl<Vector3f>(0.0f, Vector3f(0.0f, 0.0f, 0.0f)));
        position.curve.GetKeys().push_back(KeyframeTpl<Vector3f>(1.0f, Vector3f(0.0f, 2.0f, 1.0f)));
        clip.m_PositionCurves.push_back(position);
        ClipVector3Curve scale;
        scale.path = String("Body");
        scale.curve.GetKeys().push_back(KeyframeTpl<Vector3f>(0.0f, Vector3f(1.0f, 1.0f, 1.0f)));
        clip.m_ScaleCurves.push_back(scale);
        ClipRotationCurve rotation;
        rotation.path = String("Body/Head");
        for (int k = 0; k < 3; ++k)
        {
            // The angle is half the turn about y, so the keys turn 0, 0.8 and 1.6 radians at 0,
            // 0.5 and 1 second. Sine and cosine of one angle keep the quaternion at unit length.
            const float half = 0.4f * float(k);
            rotation.curve.GetKeys().push_back(KeyframeTpl<Quaternionf>(
                0.5f * float(k), Quaternionf(0.0f, std::sin(half), 0.0f, std::cos(half))));
        }
        clip.m_RotationCurves.push_back(rotation);
        AddFloat(clip, "m_Weight", 114, 3.0f, 5.0f, 1.0f);
    }
    else if (kind == "humanoid" || kind == "loop-root")
    {
        AddFloat(clip, "RootT.x", 95, 0.0f, 1.0f, 1.0f);
        AddFloat(clip, "RootT.y", 95, 1.0f, 1.0f, 1.0f);
        AddFloat(clip, "RootQ.y", 95, 0.0f, 0.2f, 1.0f);
        AddFloat(clip, "RootQ.w", 95, 1.0f, 1.0f, 1.0f);
        if (kind == "humanoid")
        {
            // The feet swap heights, so the lower one is at -0.9 at both ends but is a different
            // foot.
            AddFloat(clip, "LeftFootT.y", 95, -0.9f, -0.8f, 1.0f);
            AddFloat(clip, "RightFootT.y", 95, -0.8f, -0.9f, 1.0f);
            AddFloat(clip, "Spine Front-Back", 95, 0.0f, 0.5f, 1.0f);
            settings.heightFromFeet = true;
            settings.loopBlend = true;
        }
        settings.loopTime = true;
        settings.loopBlendPositionY = true;
    }
    else if (kind == "dense")
    {
        clip.m_SampleRate = 10.0f;
        ClipVector3Curve position;
        position.path = String("Root");
        for (int f = 0; f <= 5; ++f)
        {
            KeyframeTpl<Vector3f> key(0.1f * float(f), Vector3f(float(f), 0.5f * float(f), 0.0f));
            // Each 0.1 second step adds 1 to x and 0.5 to y, hence slopes of 10 and 5 per second.
            // The keys are spaced at the sample rate of 10.
            key.inSlope = key.outSlope = Vector3f(10.0f, 5.0f, 0.0f);
            position.curve.GetKeys().push_back(key);
        }
        clip.m_PositionCurves.push_back(position);
        settings.denseLinearCurves = true;
    }
    else
    {
        error = "no baked clip seed '" + kind + "'";
        return false;
    }
    return BakeMuscleClip(clip, settings, error);
}
