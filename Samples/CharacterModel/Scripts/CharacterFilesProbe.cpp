/*
 * Loads a character's setting file and then the files it names, and logs a summary of what the
 * library parsed from each. Start creates the platform that reads the bytes and the setting that
 * supplies names and counts; both are passed on to LogMotions. File names pass through InFolder
 * before loading, while a voice goes through Voice, which loads it as an audio clip. The lines
 * come out as setting, expressions, motions, physics and pose.
 */
#include "CharacterFilesProbe.h"

#include "Runtime/Core/Utilities/Format.h"
#include "Scripts/CharacterModel/CharacterTexts.h"
#include "Scripts/CharacterModel/Framework/ExpressionMotion.h"
#include "Scripts/CharacterModel/Framework/JsonModelSetting.h"
#include "Scripts/CharacterModel/Framework/ModelPhysics.h"
#include "Scripts/CharacterModel/Framework/ModelPose.h"
#include "Scripts/CharacterModel/Framework/ResourceLoader.h"
#include "Scripts/CharacterModel/Framework/ResourcePlatformManager.h"
#include "Scripts/CharacterModel/Runtime/KeyframeMotion.h"
#include "Scripts/EngineAPI/Audio/AudioClip.h"
#include "Scripts/EngineAPI/Core/Debug.h"

#include <string>
#include <string_view>

using calvex::Ref;

namespace CharacterModelSample
{
namespace
{
constexpr std::string_view kFolder = "CharacterModel/";
constexpr std::string_view kSetting = "character.json";

void Log(const std::string& text)
{
    OrvelEngine::Debug::Log(Ref<calvex::MObject>(calvex::NewString("files: " + text)));
}

std::string S(const Ref<calvex::String>& text)
{
    // A name the setting does not give is shown as "(none)", so the line keeps its fields.
    return text.IsNull() ? std::string("(none)") : text->ToUtf8();
}

Ref<calvex::String> InFolder(const Ref<calvex::String>& name)
{
    // The setting names its files relative to its own folder, while the platform is asked for them
    // with the folder in front.
    return calvex::NewString(std::string(kFolder) + name->ToUtf8());
}

// A voice's clip is its name less the extension, as the character loads it.
std::string Voice(const Ref<calvex::String>& sound)
{
    if (sound.IsNull())
        return "none";
    std::string resource = sound->ToUtf8();
    // The cut goes by length and does not look at the ending, so the name has to end in the
    // extension. With an extension of four characters, a name of ten keeps its first six.
    resource.resize(resource.size() - std::string_view(Puppet::kVoiceExtension).size());
    const Ref<OrvelEngine::AudioClip> clip =
        Puppet::ResourceLoader::LoadAudioClip(calvex::NewString(std::string(kFolder) + resource));
    // A length of -1.000 marks a clip that did not load, which keeps it apart from a motion
    // without a voice, shown as "none".
    return Format("%s %.3f s", resource.c_str(), clip.IsNull() ? -1.0 : double(clip->get_length()));
}

void LogMotions(Puppet::ResourcePlatformManager& platform, Puppet::JsonModelSetting& setting)
{
    const Ref<Puppet::IModelSetting::Texts> groups = setting.GetMotionGroupNames();
    // The group array may be null, so it is tested before its length is read; the loop then logs
    // nothing.
    for (uint32_t g = 0; !groups.IsNull() && g < groups->Length(); ++g)
    {
        const Ref<calvex::String> group = (*groups)[g];
        for (int32_t i = 0; i < setting.GetMotionNum(group); ++i)
        {
            // The group and the index i together identify a motion. The same pair is used below
            // for its fades and its voice, so one line describes one motion.
            const Ref<Puppet::KeyframeMotion> motion =
                Puppet::KeyframeMotion::Load(platform.LoadBytes(InFolder(setting.GetMotionFile(group, i))));
            Log(Format("motion %s %d parameters %d frames %d lasts %d ms fades %d %d voice %s",
                       S(group).c_str(), int(i), int(motion->GetParamCount()), int(motion->GetFrameCount()),
                       int(motion->GetDurationMillis()), int(setting.GetMotionFadeIn(group, i)),
                       int(setting.GetMotionFadeOut(group, i)),
                       Voice(setting.GetMotionSound(group, i)).c_str()));
        }
    }
}
} // namespace

void CharacterFilesProbe::Start()
{
    const Ref<Puppet::ResourcePlatformManager> platform = calvex::New<Puppet::ResourcePlatformManager>();
    // The constructor takes the JSON text itself, so the setting file is read first; the loads
    // below depend on the names it holds.
    const Ref<Puppet::JsonModelSetting> setting = calvex::New<Puppet::JsonModelSetting>(
        platform->LoadText(calvex::NewString(std::string(kFolder) + std::string(kSetting))));
    Log(Format("setting %s model %s textures %d hit areas %d initial parameters %d initial parts %d",
               S(setting->GetModelName()).c_str(), S(setting->GetModelFile()).c_str(),
               int(setting->GetTextureNum()), int(setting->GetHitAreasNum()), int(setting->GetInitParamNum()),
               int(setting->GetInitPartsVisibleNum())));
    for (int32_t i = 0; i < setting->GetExpressionNum(); ++i)
    {
        // The file is found by index and the name logged below is fetched with the same index, so
        // the two belong together.
        const Ref<Puppet::ExpressionMotion> expression =
            Puppet::ExpressionMotion::Load(platform->LoadBytes(InFolder(setting->GetExpressionFile(i))));
        Log(Format("expression %s parameters %d fades %d %d", S(setting->GetExpressionName(i)).c_str(),
                   int(expression->params->Count()), int(expression->fadeInMillis),
                   int(expression->fadeOutMillis)));
    }
    LogMotions(*platform, *setting);
    const Ref<calvex::String> physicsFile = setting->GetPhysicsFile();
    // The file name is passed along with the bytes, as it is for the pose.
    const Ref<Puppet::ModelPhysics> physics =
        Puppet::ModelPhysics::Load(platform->LoadBytes(InFolder(physicsFile)), physicsFile);
    // -1 stands for physics that did not load, while 0 means a loaded file without hairs.
    Log(Format("physics hairs %d", physics.IsNull() ? -1 : int(physics->hairs->Count())));
    const Ref<calvex::String> poseFile = setting->GetPoseFile();
    const Ref<Puppet::ModelPose> pose =
        Puppet::ModelPose::Load(platform->LoadBytes(InFolder(poseFile)), poseFile);
    // A null pose gets a line of its own, so the log shows a pose entry in either case.
    Log(pose.IsNull()
            ? std::string("pose none")
            : Format("pose groups %d fade %d", int(pose->partsGroups->Count()), int(pose->fadeTimeMs)));
}

void CharacterFilesProbe::Reflect(calvex::ClassBuilder<CharacterFilesProbe>& r)
{
    r.Method("Start", &CharacterFilesProbe::Start);
}
} // namespace CharacterModelSample
