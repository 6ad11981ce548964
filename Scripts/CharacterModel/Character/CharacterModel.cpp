/*
 * Loads a character from its setting file, then drives and draws it frame by frame. LoadSetting
 * fills the model, expressions, physics and pose, and Update plays motions on the parameters
 * before physics and pose follow. Touch handlers and the idle rules both end in StartMotion, which
 * reserves a priority, finds or loads the motion, plays its voice and queues it. Ctor must run
 * before LoadSetting, because loading uses the touch controller made there. Draw stores the matrix
 * that DrawHitAreas uses afterwards.
 */
#include "Scripts/CharacterModel/Character/CharacterModel.h"

#include "Platform/Calvex/Environment.h"
#include "Scripts/CharacterModel/Character/CharacterGameServices.h"
#include "Scripts/CharacterModel/Character/CharacterModelComponent.h"
#include "Scripts/CharacterModel/Character/DebugLineDrawer.h"
#include "Scripts/CharacterModel/Character/ModelDebugFlags.h"
#include "Scripts/CharacterModel/CharacterTexts.h"
#include "Scripts/CharacterModel/Drawing/EnginePuppetModel.h"
#include "Scripts/CharacterModel/Framework/JsonModelSetting.h"
#include "Scripts/CharacterModel/Framework/ModelPlatform.h"
#include "Scripts/CharacterModel/Framework/ResourceLoader.h"
#include "Scripts/CharacterModel/Runtime/ModelClock.h"
#include "Scripts/CharacterModel/Runtime/PuppetLog.h"
#include "Scripts/EngineAPI/Core/Time.h"
#include "Scripts/EngineAPI/Core/Transform.h"
#include "Scripts/EngineAPI/Input/Input.h"
#include "Scripts/EngineAPI/Platform/Application.h"
#include "Scripts/EngineAPI/Rendering/Mesh.h"
#include "Scripts/EngineAPI/Rendering/Renderer.h"

#include <cmath>
#include <numbers>
#include <regex>
#include <string>

using calvex::Ref;
using OrvelEngine::Matrix4x4;

namespace Puppet
{
namespace
{
using Text = ModelBase::Text;

// The parameters the frame drives, by role: their indexes are looked up once per load.
enum Role : uint32_t
{
    kHeadX,
    kHeadY,
    kHeadZ,
    kBodyX,
    kEyeX,
    kEyeY,
    kBreath,
    kMouth,
    // Must stay last: it sizes both the name table and the index array.
    kRoleCount
};
// Entry n names the parameter of role n, so the order must follow Role. Two swapped entries would
// still compile and drive each other's parameter.
constexpr const char* kRoleIds[kRoleCount] = {kParamHeadAngleX, kParamHeadAngleY, kParamHeadAngleZ,
                                              kParamBodyAngleX, kParamEyeBallX,   kParamEyeBallY,
                                              kParamBreath,     kParamMouthOpen};

Text NewText(const std::string& text)
{
    return calvex::NewString(text);
}

// Null becomes an empty string, so joining paths and comparing names need no null test.
std::string Utf8(const Text& text)
{
    return text.IsNull() ? std::string() : text->ToUtf8();
}

bool Named(const Text& text)
{
    return !text.IsNull() && text->Length() > 0;
}

// Log arguments are objects, so numbers are boxed first.
template <class T> Ref<calvex::MObject> Boxed(T value)
{
    return calvex::Boxed<T>::New(value);
}

// The caller builds the arguments before the flag is tested, so strings and boxes are made even
// while logging is off.
void LogIfEnabled(std::string_view composite, PuppetLog::Arguments arguments = {})
{
    if (ModelDebugFlags::LogEnabled)
        PuppetLog::Log(composite, arguments);
}

// This clock restarts when a scene loads, so due times taken from it mean something only within
// the same scene.
float SceneTime()
{
    return OrvelEngine::Time::get_timeSinceLevelLoad();
}

// Fetched at each use and not kept in the model, so newly installed services take effect at the
// next call.
CharacterGameServices& Services()
{
    return *CharacterServices::Get();
}

// The dictionaries hold motions only (ModelBase's loaders put them there).
Ref<PuppetMotion> AsMotion(const Ref<calvex::MObject>& value)
{
    return Ref<PuppetMotion>(static_cast<PuppetMotion*>(value.Get()));
}

Matrix4x4 Scaled(float x, float y, float z)
{
    return Matrix4x4::FromTRS({0, 0, 0}, OrvelEngine::Quaternion::Identity(), {x, y, z});
}
} // namespace

void CharacterModel::Reflect(calvex::ClassBuilder<CharacterModel>& r)
{
    using calvex::FA::Public;
    using Self = CharacterModel;
    r.Field("component", &Self::component, Public);
    r.Field("touchController", &Self::touchController, Public);
    r.Field("modelDirectory", &Self::modelDirectory, Public);
    r.Field("setting", &Self::setting, Public);
    r.Field("drawMatrix", &Self::drawMatrix, Public);
    r.Field("nextIdleTime", &Self::nextIdleTime, Public);
    r.Field("audioSource", &Self::audioSource, Public);
    r.Field("random", &Self::random, Public);
    r.Field("meshBounds", &Self::meshBounds, Public);
    r.Field("paramIndexes", &Self::paramIndexes, calvex::FA::Private);
    r.StaticField("speechEvent", &Self::speechEvent, calvex::FA::Private);
    // Two overloads share the name Ctor; the cast selects which one each entry registers.
    r.Method(".ctor",
             static_cast<void (Self::*)(Ref<CharacterModelComponent>, Ref<OrvelEngine::AudioSource>)>(
                 &Self::Ctor));
    r.Method(".ctor", static_cast<void (Self::*)(Ref<CharacterModelComponent>)>(&Self::Ctor));
    r.Method("LoadSetting", &Self::LoadSetting);
    r.Method<&Self::Update>("Update");
    r.Method<&Self::Draw>("Draw");
    r.Method("StartMotion", &Self::StartMotion);
    r.Method("StartRandomMotion", &Self::StartRandomMotion);
    r.Method("StopAllMotions", &Self::StopAllMotions);
    r.Method("ResetIdleTimer", &Self::ResetIdleTimer);
    r.Method("DelayIdle", &Self::DelayIdle);
    r.Method("SetExpression", &Self::SetExpression);
    r.Method("SetRandomExpression", &Self::SetRandomExpression);
    r.Method("HitTest", &Self::HitTest);
    r.Method("OnTap", &Self::OnTap);
    r.Method("OnFlick", &Self::OnFlick);
    r.Method("OnShake", &Self::OnShake);
    r.Method("TouchBegan", &Self::TouchBegan);
    r.Method("TouchMoved", &Self::TouchMoved);
    r.Method("TouchEnded", &Self::TouchEnded);
    r.Method("PlaySound", &Self::PlaySound);
    r.Method("DrawHitAreas", &Self::DrawHitAreas);
    r.Method("GetMeshBounds", &Self::GetMeshBounds);
    r.Method("AddSpeechHandler", &Self::AddSpeechHandler);
    r.Method("RemoveSpeechHandler", &Self::RemoveSpeechHandler);
    r.Method("SpeechKeyOf", &Self::SpeechKeyOf);
    r.Method("SoundResourceOf", &Self::SoundResourceOf);
}

void CharacterModel::Ctor(Ref<CharacterModelComponent> owner, Ref<OrvelEngine::AudioSource>)
{
    Ctor(std::move(owner));
}

void CharacterModel::Ctor(Ref<CharacterModelComponent> owner)
{
    random = calvex::Random::New(calvex::Environment::get_TickCount());
    ModelBase::Ctor();
    if (owner.IsNull())
        calvex::RaiseNullReference("A character needs its component.");
    component = owner;
    // A missing audio source is only logged, since PlaySound tests for it again. A missing mesh
    // below raises, because Draw takes its scale from the mesh bounds.
    audioSource = owner->GetComponent<OrvelEngine::AudioSource>();
    if (OrvelEngine::Object::Exists(audioSource))
        audioSource->set_playOnAwake(false);
    else
        LogIfEnabled(kNoAudioSourceMessage);
    const Ref<OrvelEngine::MeshFilter> filter = owner->GetComponent<OrvelEngine::MeshFilter>();
    const Ref<OrvelEngine::Mesh> mesh =
        OrvelEngine::Object::Exists(filter) ? filter->get_sharedMesh() : nullptr;
    if (!OrvelEngine::Object::Exists(mesh))
        calvex::RaiseNullReference("A character's object needs a MeshFilter with a mesh.");
    // The bounds are read once here; a mesh exchanged later does not change the scale used by
    // Draw.
    meshBounds = mesh->get_bounds();
    touchController = calvex::New<ModelTouchController>(Ref<CharacterModel>(this), owner->get_transform());
    touchController->CreateAccelerationFilter();
}

// Joins the two parts without adding a separator, so the directory must end with one: "a/" and
// "b.json" give "a/b.json", but "a" and "b.json" give "ab.json".
Text CharacterModel::InDirectory(const Text& file) const
{
    return NewText(Utf8(modelDirectory) + Utf8(file));
}

void CharacterModel::LoadSetting(Text directory, Text file)
{
    LogIfEnabled(kLoadSettingTemplate, {directory, file});
    // Set before the first InDirectory call, which reads it for every path below.
    modelDirectory = directory;
    const Text text = ModelPlatform::GetManager()->LoadText(InDirectory(file));
    // Either flag alone makes Update return at once, so no frame runs on a half-loaded character.
    // If a load below raises, the flags keep these values and Update goes on returning early.
    SetInitialized(false);
    SetUpdating(true);
    setting = JsonModelSetting::New(text->View());
    LogIfEnabled(kSettingLoadedTemplate, {file});
    if (Named(setting->GetModelFile()))
    {
        LoadModelData(InDirectory(setting->GetModelFile()));
        // The position in the setting's list is the texture number handed to the model, so the
        // order of the list matters.
        for (int32_t i = 0; i < setting->GetTextureNum(); ++i)
            LoadTexture(i, InDirectory(setting->GetTextureFile(i)));
    }
    for (int32_t i = 0; i < setting->GetExpressionNum(); ++i)
        LoadExpression(setting->GetExpressionName(i), InDirectory(setting->GetExpressionFile(i)));
    if (Named(setting->GetPhysicsFile()))
        LoadPhysics(InDirectory(setting->GetPhysicsFile()));
    if (Named(setting->GetPoseFile()))
        LoadPose(InDirectory(setting->GetPoseFile()));
    // Without a model there is nothing to take the initial parameters and part opacities or to
    // give the canvas size, while the expressions, physics and pose above are loaded either way.
    if (!model.IsNull())
    {
        for (int32_t i = 0; i < setting->GetInitParamNum(); ++i)
            model->SetParamFloat(setting->GetInitParamID(i), setting->GetInitParamValue(i));
        for (int32_t i = 0; i < setting->GetInitPartsVisibleNum(); ++i)
            model->SetPartOpacity(setting->GetInitPartsVisibleID(i), setting->GetInitPartsVisibleValue(i));
        touchController->SetCanvasSize(model->get_CanvasWidth(), model->get_CanvasHeight());
    }
    // The indexes belong to the model loaded before. Clearing them makes the next frame look them
    // up again; stale ones could drive other parameters of the new model.
    paramIndexes = nullptr;
    eyeBlink = calvex::New<EyeBlinkMotion>();
    SetInitialized(true);
    SetUpdating(false);
}

void CharacterModel::Update()
{
    if (!IsInitialized() || IsUpdating())
        return;
    const OrvelEngine::Vector3 tilt = OrvelEngine::Input::get_acceleration();
    // Fed before the model test, so the tilt keeps being followed while no model is loaded.
    touchController->UpdateAcceleration(tilt.x, tilt.y, tilt.z);
    if (model.IsNull())
    {
        LogIfEnabled(kNoModelMessage);
        return;
    }
    // Outside play mode only the model's own update runs: no motion is chosen, no line is
    // announced and no sway is added.
    if (!OrvelEngine::Application::get_isPlaying())
    {
        model->Update();
        return;
    }
    // Looked up at the first frame of a model: a pose or physics file may add parameters at load.
    if (paramIndexes.IsNull())
        BindParameters();
    const int64_t now = ModelClock::GetTimeMillis();
    // True in each frame with an empty main queue, so this block repeats every frame until a
    // motion starts. The choice comes before the motion update below, so a motion started here can
    // already act in this frame.
    if (mainMotionManager->IsFinished())
    {
        speechEvent(NewText(""));
        const Ref<OrvelEngine::AudioSource> effect = Services().GetItemEffectSource();
        if (OrvelEngine::Object::Exists(effect) && effect->get_isPlaying())
            effect->Stop();
        ChooseIdleMotion();
    }
    // Goes back to the values saved in the last frame, before expression, drag, sway and tilt were
    // added. Without this the additions would pile up: a full drag would give the head 30, then
    // 60, then 90.
    model->LoadParam();
    // The blink runs only when the main motions updated nothing, so it does not write over the
    // eyes of a playing motion.
    if (!mainMotionManager->UpdateParam(model))
        eyeBlink->UpdateParam(model);
    // Saves the motion's result alone. Everything added after this point lasts for one frame and
    // is worked out anew in the next.
    model->SaveParam();
    if (!expressionManager.IsNull())
        expressionManager->UpdateParam(model);
    ApplyFaceAndSway(now);
    // Comes after the face and sway, so physics works from this frame's head and body values.
    if (!physics.IsNull())
        physics->UpdateParam(model);
    if (lipSync)
        model->SetParamFloat((*paramIndexes)[kMouth], lipSyncValue, 0.8f);
    if (!pose.IsNull())
        pose->UpdateParam(model);
    // Last, so that the model is computed from the final parameters and part opacities of this
    // frame.
    model->Update();
}

// Resolves each name once per load, so the frame code can address parameters by index without
// making strings.
void CharacterModel::BindParameters()
{
    paramIndexes = calvex::Array<int32_t>::New(kRoleCount);
    for (uint32_t role = 0; role < kRoleCount; ++role)
        (*paramIndexes)[role] = model->GetParamIndex(NewText(kRoleIds[role]));
}

// Puts three layers on the same parameters: the drag towards the finger, a slow sway and the
// device tilt. They add up, so the order among them does not matter; only the breath is set
// outright.
void CharacterModel::ApplyFaceAndSway(int64_t timeMillis)
{
    const calvex::Array<int32_t>& id = *paramIndexes;
    PuppetModel& m = *model;
    m.AddToParamFloat(id[kHeadX], dragX * 30.0f, 1.0f);
    m.AddToParamFloat(id[kHeadY], dragY * 30.0f, 1.0f);
    // The product tilts the head only on diagonals: a drag of (0.5, 0.5) gives -7.5, (-0.5, 0.5)
    // gives 7.5, and a drag straight along one axis gives 0.
    m.AddToParamFloat(id[kHeadZ], dragX * dragY * -30.0f, 1.0f);
    m.AddToParamFloat(id[kBodyX], dragX, 10.0f);
    m.AddToParamFloat(id[kEyeX], dragX, 1.0f);
    m.AddToParamFloat(id[kEyeY], dragY, 1.0f);
    // Seconds times 2 pi, so dividing by a number inside the sine makes that number the period in
    // seconds: tau / 6.5345 completes a turn every 6.5345 s. It stays a double because a float
    // would lose the millisecond steps at large clock values.
    const double tau = static_cast<double>(timeMillis) / 1000.0 * 2.0 * std::numbers::pi;
    // The four periods differ, so the axes drift against each other and the sway does not visibly
    // repeat.
    m.AddToParamFloat(id[kHeadX], static_cast<float>(15.0 * std::sin(tau / 6.5345)), 0.5f);
    m.AddToParamFloat(id[kHeadY], static_cast<float>(8.0 * std::sin(tau / 3.5345)), 0.5f);
    m.AddToParamFloat(id[kHeadZ], static_cast<float>(10.0 * std::sin(tau / 5.5345)), 0.5f);
    m.AddToParamFloat(id[kBodyX], static_cast<float>(4.0 * std::sin(tau / 15.5345)), 0.5f);
    // Half a sine plus a half stays within 0 and 1: sine -1 gives 0, sine 0 gives 0.5 and sine 1
    // gives 1. It is set and not added, so it replaces the motion's breath value.
    m.SetParamFloat(id[kBreath], static_cast<float>(0.5 * std::sin(tau / 3.2345) + 0.5), 1.0f);
    // A tilt of 0.1 passes 9 to the head's X angle and 1 to its Z angle, each with weight 0.5.
    m.AddToParamFloat(id[kHeadX], accelX * 90.0f, 0.5f);
    m.AddToParamFloat(id[kHeadZ], accelX * 10.0f, 0.5f);
}

// Any number other than 0 or 1 starts nothing, so the queue stays empty and Update asks again in
// the next frame.
void CharacterModel::ChooseIdleMotion()
{
    const int32_t number = Services().GetCharacterNumber();
    if (number == 0)
        ChooseFirstCharacterIdle(SceneTime());
    else if (number == 1)
        ChooseSecondCharacterIdle(SceneTime());
}

// Character 0: the two bonus stages while a bonus is pending, else the idle by day period when due.
void CharacterModel::ChooseFirstCharacterIdle(float now)
{
    CharacterGameServices& services = Services();
    // One stage is started per call, and Update calls only when the queue is empty, so the second
    // stage waits until the first has finished.
    if (services.IsBonusPending())
    {
        if (!services.IsFirstStagePlayed())
        {
            StartRandomMotion(NewText(kGroupBonusStages[0]), kPriorityIdle);
            // Set whether or not a motion started, so a stage group without a usable file cannot
            // hold up the sequence.
            services.SetFirstStagePlayed(true);
        }
        else if (!services.IsSecondStagePlayed())
        {
            StartRandomMotion(NewText(kGroupBonusStages[1]), kPriorityIdle);
            services.SetSecondStagePlayed(true);
            services.SetBonusPending(false);
            ResetIdleTimer();
        }
        return;
    }
    // With a due time of 25, a call at 10 plays the general idle, and the first call at 25 or
    // later plays the motion of the day period and sets the next due time.
    if (nextIdleTime > now)
    {
        StartRandomMotion(NewText(kGroupIdle), kPriorityIdle);
        return;
    }
    const int32_t period = services.GetDayPeriod();
    // The test guards the index into the four groups. Another value starts no motion, yet the due
    // time still moves on.
    if (period >= 0 && period < 4)
        StartRandomMotion(NewText(kGroupDayPeriods[period]), kPriorityIdle);
    nextIdleTime = now + services.GetIdleInterval();
}

// Character 1: the two greeting stages first, then the idle by season when due.
void CharacterModel::ChooseSecondCharacterIdle(float now)
{
    CharacterGameServices& services = Services();
    // These are the same two flags that character 0 uses for its bonus stages, so setting them for
    // one character affects the other.
    if (!services.IsFirstStagePlayed())
    {
        StartRandomMotion(NewText(kGroupGreetingStages[0]), kPriorityIdle);
        services.SetFirstStagePlayed(true);
    }
    else if (!services.IsSecondStagePlayed())
    {
        StartRandomMotion(NewText(kGroupGreetingStages[1]), kPriorityIdle);
        services.SetSecondStagePlayed(true);
        // Puts the first seasonal idle a full interval after the second greeting starts; until
        // then the general idle fills the gaps.
        ResetIdleTimer();
    }
    else if (nextIdleTime <= now)
    {
        const int32_t season = services.GetSeason();
        // Seasons 0 and 1 share a group, and any unexpected value falls to it too, so no range
        // test is needed.
        const char* group = season == 3 ? kGroupWinter : season == 2 ? kGroupAutumn : kGroupSpringSummer;
        StartRandomMotion(NewText(group), kPriorityIdle);
        nextIdleTime = now + services.GetIdleInterval();
    }
    else
        StartRandomMotion(NewText(kGroupIdle), kPriorityIdle);
}

// The key joins group, separator and index, so a motion already in the dictionary is reused
// without reading its file again. Both kinds of failure, a null result and a raise, are logged and
// come back as null for StartMotion to handle.
Ref<PuppetMotion> CharacterModel::MotionFor(const Text& group, int32_t index, const Text& file)
{
    const Text key = NewText(Utf8(group) + kMotionKeySeparator + std::to_string(index));
    if (motions->ContainsKey(key))
        return AsMotion(motions->Get(key));
    // A file that raises (a missing resource raises a null reference) yields
    // nothing too: left reserved, the priority would refuse every later start.
    try
    {
        Ref<PuppetMotion> motion = LoadMotion(key, InDirectory(file));
        if (motion.IsNull())
            PuppetLog::Error(kMotionLoadFailedTemplate, {file, NewText(kMotionLoadedNothingMessage)});
        return motion;
    }
    catch (const calvex::ManagedThrow& thrown)
    {
        PuppetLog::Error(kMotionLoadFailedTemplate, {file, thrown.exception->_message});
        return nullptr;
    }
}

// Gives -1 for an unlisted index, an unnamed file, a refused priority or a failed load; in each
// case no voice plays and nothing is queued.
int32_t CharacterModel::StartMotion(Text group, int32_t index, int32_t priority)
{
    // The null test comes first because the later tests read the setting. In an empty group even
    // index 0 fails, as 0 < 0 is false.
    const bool listed = !setting.IsNull() && index >= 0 && index < setting->GetMotionNum(group);
    const Text file = listed ? setting->GetMotionFile(group, index) : Text();
    if (!Named(file))
    {
        LogIfEnabled(kNoMotionFileTemplate, {group, Boxed(index)});
        return -1;
    }
    // A forced start writes the reservation directly and cannot be refused. Reserving comes before
    // loading, so a refused start costs no file access.
    if (priority == kPriorityForced)
        mainMotionManager->SetReservePriority(priority);
    else if (!mainMotionManager->ReserveMotion(priority))
    {
        LogIfEnabled(kMotionRefusedTemplate, {file, Boxed(priority)});
        return -1;
    }
    const Ref<PuppetMotion> motion = MotionFor(group, index, file);
    if (motion.IsNull())
    {
        mainMotionManager->SetReservePriority(kPriorityNone);
        return -1;
    }
    // Applied at every start, as the motion may be one that was loaded earlier.
    motion->SetFadeIn(setting->GetMotionFadeIn(group, index));
    motion->SetFadeOut(setting->GetMotionFadeOut(group, index));
    const Text sound = setting->GetMotionSound(group, index);
    if (Named(sound))
    {
        const Text resource = SoundResourceOf(sound);
        const Ref<OrvelEngine::AudioClip> clip = ResourceLoader::LoadAudioClip(InDirectory(resource));
        LogIfEnabled(kSoundTemplate, {group, resource});
        // The line is announced even if the clip cannot be played, since PlaySound makes its own
        // test for a source.
        AnnounceSpeech(resource);
        PlaySound(clip);
    }
    else
        LogIfEnabled(kNoSoundTemplate, {group});
    LogIfEnabled(kMotionStartedLineTemplate, {file, Boxed(priority)});
    return mainMotionManager->StartMotionPrio(motion, priority);
}

void CharacterModel::AnnounceSpeech(const Text& soundName)
{
    const Text key = SpeechKeyOf(soundName);
    // Without a listener the text is not looked up at all. A key without a line announces nothing,
    // so listeners keep the line they were given before.
    if (key.IsNull() || speechEvent.IsEmpty())
        return;
    const Text line = Services().GetText(key);
    if (Named(line))
        speechEvent(line);
}

Text CharacterModel::SoundResourceOf(const Text& soundName)
{
    // The pattern is compiled at the first call and reused, as building a regex is costly.
    static const std::regex pattern(kSoundNamePattern);
    return NewText(std::regex_replace(Utf8(soundName), pattern, ""));
}

// Cuts the name at its last kSpeechKeySeparator, then takes what lies between the first and second
// kVoiceKeySeparator of the remainder. Writing | for the latter, a remainder "A|key|B" gives begin
// 2, the next | at 5, and so the three characters "key".
Text CharacterModel::SpeechKeyOf(const Text& soundName)
{
    const std::string name = Utf8(soundName);
    const size_t from = name.rfind(kSpeechKeySeparator);
    if (from == std::string::npos)
        return nullptr;
    // The second piece of the rest split at every kVoiceKeySeparator.
    const std::string rest = name.substr(from);
    const size_t start = rest.find(kVoiceKeySeparator);
    if (start == std::string::npos)
        return nullptr;
    const size_t begin = start + std::char_traits<char>::length(kVoiceKeySeparator);
    // With no second separator find returns npos, the count becomes huge, and substr stops at the
    // end of the string: "A|key" gives "key" as well.
    const std::string key = rest.substr(begin, rest.find(kVoiceKeySeparator, begin) - begin);
    return key.empty() ? nullptr : NewText(key);
}

int32_t CharacterModel::StartRandomMotion(Text group, int32_t priority)
{
    const int32_t count = setting.IsNull() ? 0 : setting->GetMotionNum(group);
    // NextDouble stays below 1, so the index stays below the count: 3 motions and 0.99 give 2.97,
    // cut to 2. An empty group gives index 0, which StartMotion turns down with -1.
    const int32_t index = static_cast<int32_t>(count * random->NextDouble());
    return StartMotion(std::move(group), index, priority);
}

void CharacterModel::StopAllMotions()
{
    mainMotionManager->StopAllMotions();
}

void CharacterModel::ResetIdleTimer()
{
    nextIdleTime = SceneTime() + Services().GetIdleInterval();
}

void CharacterModel::DelayIdle()
{
    nextIdleTime = SceneTime() + kFirstIdleDelay;
}

void CharacterModel::SetExpression(Text name)
{
    // An unknown name leaves the current expression as it is.
    if (!expressions->ContainsKey(name))
        return;
    LogIfEnabled(kExpressionTemplate, {name});
    expressionManager->StartMotion(AsMotion(expressions->Get(name)), false);
}

void CharacterModel::SetRandomExpression()
{
    // Drawn before the count is tested, so a character without expressions still uses up one
    // number of the random sequence.
    const double r = random->NextDouble();
    const int32_t count = expressions->Count();
    if (count == 0)
        return;
    SetExpression(expressions->KeyAt(static_cast<int32_t>(r * count)));
}

bool CharacterModel::HitTest(Text areaName, float x, float y)
{
    if (setting.IsNull())
        return false;
    const std::string wanted = Utf8(areaName);
    // The first area with the wanted name decides; a second area of the same name is not tested.
    for (int32_t i = 0; i < setting->GetHitAreasNum(); ++i)
        if (Utf8(setting->GetHitAreaName(i)) == wanted)
            return HitTestSimple(setting->GetHitAreaID(i), x, y);
    return false;
}

void CharacterModel::OnTap(float x, float y)
{
    LogIfEnabled(kTapTemplate, {Boxed(x), Boxed(y)});
    if (!Services().IsInputReady())
        return;
    // The head is tested first, so a point inside both areas changes the expression and starts no
    // body motion.
    if (HitTest(NewText(kHitAreaHead), x, y))
    {
        LogIfEnabled(kTapHeadLine);
        SetRandomExpression();
    }
    else if (HitTest(NewText(kHitAreaBody), x, y))
    {
        LogIfEnabled(kTapBodyLine);
        // Moves the timed idle a full interval away, so it is not due as soon as the tap motion
        // ends.
        ResetIdleTimer();
        StartRandomMotion(NewText(kGroupTapBody), kPriorityNormal);
    }
}

void CharacterModel::OnFlick(float x, float y)
{
    LogIfEnabled(kFlickTemplate, {Boxed(x), Boxed(y)});
    if (!Services().IsInputReady() || !HitTest(NewText(kHitAreaHead), x, y))
        return;
    LogIfEnabled(kFlickHeadLine);
    ResetIdleTimer();
    StartRandomMotion(NewText(kGroupFlickHead), kPriorityNormal);
}

// Unlike taps and flicks, a shake does not wait for the game's input to be ready, cannot be
// refused by priority and leaves the idle timer alone.
void CharacterModel::OnShake()
{
    LogIfEnabled(kShakeLine);
    StartRandomMotion(NewText(kGroupShake), kPriorityForced);
}

void CharacterModel::TouchBegan(float x, float y, float z)
{
    touchController->TouchBegan(x, y, z);
}

void CharacterModel::TouchMoved(float x, float y, float z)
{
    touchController->TouchMoved(x, y, z);
}

void CharacterModel::TouchEnded(float x, float y, float z)
{
    touchController->TouchEnded(x, y, z);
}

void CharacterModel::PlaySound(Ref<OrvelEngine::AudioClip> clip)
{
    // Tested at each call, because the source may have been missing at construction or destroyed
    // since.
    if (!OrvelEngine::Object::Exists(audioSource))
    {
        PuppetLog::Log(kNoAudioSourceMessage);
        return;
    }
    audioSource->set_clip(std::move(clip));
    audioSource->set_loop(false);
    // A blend of 0 plays the voice as plain 2D sound, so its volume does not depend on the
    // distance to the listener.
    audioSource->set_spatialBlend(0.0f);
    audioSource->Play();
}

void CharacterModel::Draw()
{
    // A model the runtime rejected has no matrix and is not drawn.
    if (model.IsNull() || modelMatrix.IsNull())
        return;
    const OrvelEngine::Vector3 size = meshBounds.get_size();
    // Half the mesh size makes coordinate 1 land on the mesh's edge: a width of 10 gives factor 5,
    // so -1..1 spans -5..5. The size along z scales the model's height, because the quarter turn
    // carries y onto z.
    const Matrix4x4 s = Scaled(size.x / 2.0f, -1.0f, size.z / 2.0f);
    const Matrix4x4 r = Matrix4x4::FromTRS(
        {0, 0, 0}, OrvelEngine::Quaternion::FromEulerDegrees(90.0f, 0.0f, 0.0f), {1, 1, 1});
    Matrix4x4 m;
    const calvex::Array<float>& values = *modelMatrix->GetArray();
    for (uint32_t i = 0; i < 16; ++i)
        m.m[i] = values[i];
    const Matrix4x4 w = component->get_transform()->get_localToWorldMatrix();
    // Read from right to left: the model matrix applies first, then the turn, the mesh scale and
    // the component's transform. Scaling before the turn would put the z size on the wrong axis.
    drawMatrix = Matrix4x4::Multiply(w, Matrix4x4::Multiply(s, Matrix4x4::Multiply(r, m)));
    // Only this model class takes the matrix, so the type is checked before the unchecked cast.
    if (calvex::IsInstanceOf(model.Get(), calvex::ClassOf<EnginePuppetModel>()))
        static_cast<EnginePuppetModel&>(*model).SetMatrix(drawMatrix);
    model->Draw();
}

// Uses the matrix left by the last Draw, so the rectangles match the character only when drawn
// after it.
void CharacterModel::DrawHitAreas()
{
    if (setting.IsNull() || model.IsNull())
        return;
    for (int32_t i = 0; i < setting->GetHitAreasNum(); ++i)
    {
        float left, right, top, bottom;
        // The four bounds hold values only when the call succeeds; an area without bounds is
        // skipped.
        if (GetHitAreaBounds(setting->GetHitAreaID(i), left, right, top, bottom))
            DebugLineDrawer::DrawRect(drawMatrix, left, right, top, bottom);
    }
}

// The event is static, so a handler hears the lines of every character and outlives any one of
// them. Whoever adds a handler has to remove it when its target goes away.
void CharacterModel::AddSpeechHandler(SpeechHandler handler)
{
    speechEvent = SpeechHandler::Combine(speechEvent, handler);
}

void CharacterModel::RemoveSpeechHandler(SpeechHandler handler)
{
    speechEvent = SpeechHandler::Remove(speechEvent, handler);
}
} // namespace Puppet
