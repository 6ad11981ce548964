/*
 * Gives each character test its own surroundings and the helpers to build and drive a small
 * character. SetUp saves the global device, services, platform, manager, speech event, clock and
 * debug flags, replaces most of them, and TearDown puts them back. AddCharacter adds the files,
 * MakeCharacter builds a scene object that loads from a path, and Step moves time on. What the
 * character does is read from two logs, service calls kept by RecordingServices and spoken lines
 * in s_Speech, which the Take methods return and empty.
 */
#include "Tests/Scripts/CharacterModel/CharacterFixture.h"

#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Scripts/CharacterModel/Character/ModelDebugFlags.h"
#include "Scripts/CharacterModel/Character/ModelManager.h"
#include "Scripts/CharacterModel/CharacterTexts.h"
#include "Scripts/CharacterModel/Framework/ModelPlatform.h"
#include "Scripts/CharacterModel/Runtime/ModelClock.h"
#include "Scripts/EngineAPI/Rendering/Mesh.h"
#include "Scripts/EngineAPI/Rendering/Renderer.h"
#include "Tools/CharacterModelWriter/RecordEncoder.h"

#include <cctype>
#include <map>

using calvex::Ref;

namespace
{
constexpr const char* kTestAssembly = "CharacterTests.dll";

// Handed to LoadAssembly as a callback. The class has to be registered with the runtime because
// SetUp creates it with calvex::New.
void RegisterTestAssembly(calvex::AssemblyBuilder& a)
{
    a.Class<RecordingServices>("", "RecordingServices");
}

std::string Utf8(const Ref<calvex::String>& text)
{
    return text.IsNull() ? "<null>" : text->ToUtf8();
}

// A 400 x 400 model of two triangles, whose boxes are the hit areas' drawables.
std::vector<uint8_t> ModelFile()
{
    namespace W = PuppetWriter;
    W::PuppetData data;
    data.canvasWidth = 400;
    data.canvasHeight = 400;
    data.parameters = {{"angle", -1.0f, 1.0f, 0.0f}};
    W::PuppetPart part;
    part.id = "base";
    // Points are x, y pairs, so the head's box runs from (100, 0) to (300, 100) and the body's
    // from (100, 200) to (300, 400). The band between y 100 and 200 belongs to neither.
    const std::pair<const char*, std::vector<float>> meshes[] = {{"head", {100, 0, 300, 0, 100, 100}},
                                                                 {"body", {100, 200, 300, 200, 100, 400}}};
    for (const auto& [id, points] : meshes)
    {
        W::MeshDrawable mesh;
        mesh.id = id;
        mesh.target = Puppet::kRootDeformerName;
        // The grid has a single key, at 0, and to match it the orders, opacities and point lists
        // below hold one entry each.
        mesh.keys = W::KeyGrid{{{"angle", 1, {0.0f}}}};
        mesh.orders = {500};
        mesh.opacities = {1.0f};
        mesh.pointCount = 3;
        mesh.triangleCount = 1;
        mesh.indices = {0, 1, 2};
        mesh.points = {points};
        // One u, v pair for each of the three points, so the length is twice pointCount, like that
        // of the points.
        mesh.uvs = {0, 0, 1, 0, 0, 1};
        part.drawables.push_back(mesh);
    }
    data.parts = {part};
    return W::EncodeModel(data);
}
} // namespace

void RecordingServices::Reflect(calvex::ClassBuilder<RecordingServices>& r)
{
    // Shared by the methods that implement the services interface. The constructor is the one
    // method registered without it.
    constexpr uint16_t kImplements = calvex::MA::Public | calvex::MA::Virtual | calvex::MA::Final;
    using calvex::FA::Public;
    r.Implements<Puppet::CharacterGameServices>();
    r.Field("idleInterval", &RecordingServices::idleInterval, Public);
    r.Field("greetingPending", &RecordingServices::greetingPending, Public);
    r.Field("firstStagePlayed", &RecordingServices::firstStagePlayed, Public);
    r.Field("secondStagePlayed", &RecordingServices::secondStagePlayed, Public);
    r.Field("bonusPending", &RecordingServices::bonusPending, Public);
    r.Field("characterNumber", &RecordingServices::characterNumber, Public);
    r.Field("component", &RecordingServices::component, Public);
    r.Field("inputReady", &RecordingServices::inputReady, Public);
    r.Field("season", &RecordingServices::season, Public);
    r.Field("dayPeriod", &RecordingServices::dayPeriod, Public);
    r.Field("texts", &RecordingServices::texts, Public);
    r.Field("calls", &RecordingServices::calls, Public);
    r.Method(".ctor", &RecordingServices::Ctor);
    r.Method("GetIdleInterval", &RecordingServices::GetIdleInterval, kImplements);
    r.Method("GetGreetingPending", &RecordingServices::GetGreetingPending, kImplements);
    r.Method("SetGreetingPending", &RecordingServices::SetGreetingPending, kImplements);
    r.Method("IsFirstStagePlayed", &RecordingServices::IsFirstStagePlayed, kImplements);
    r.Method("SetFirstStagePlayed", &RecordingServices::SetFirstStagePlayed, kImplements);
    r.Method("IsSecondStagePlayed", &RecordingServices::IsSecondStagePlayed, kImplements);
    r.Method("SetSecondStagePlayed", &RecordingServices::SetSecondStagePlayed, kImplements);
    r.Method("IsBonusPending", &RecordingServices::IsBonusPending, kImplements);
    r.Method("SetBonusPending", &RecordingServices::SetBonusPending, kImplements);
    r.Method("GetCharacterNumber", &RecordingServices::GetCharacterNumber, kImplements);
    r.Method("SetCurrentCharacter", &RecordingServices::SetCurrentCharacter, kImplements);
    r.Method("SetRecordedSeason", &RecordingServices::SetRecordedSeason, kImplements);
    r.Method("SetRecordedDayPeriod", &RecordingServices::SetRecordedDayPeriod, kImplements);
    r.Method("IsInputReady", &RecordingServices::IsInputReady, kImplements);
    r.Method("GetItemEffectSource", &RecordingServices::GetItemEffectSource, kImplements);
    r.Method("GetText", &RecordingServices::GetText, kImplements);
    r.Method("GetSeason", &RecordingServices::GetSeason, kImplements);
    r.Method("GetDayPeriod", &RecordingServices::GetDayPeriod, kImplements);
}

void RecordingServices::Ctor()
{
    idleInterval = 20.0f;
    greetingPending = 0;
    inputReady = true;
    // Both containers must exist before the first call, as Record and GetText use them without a
    // null check.
    texts = Puppet::OrderedMap::New();
    calls = calvex::List<Text>::New();
}

// Adds to one list whichever method was called, so the order between different services can be
// tested too. Tests see these exact words, and a change of wording changes what they have to
// expect.
void RecordingServices::Record(const std::string& call)
{
    calls->Add(calvex::NewString(call));
}

void RecordingServices::SetGreetingPending(int32_t value)
{
    greetingPending = value;
    Record("greeting " + std::to_string(value));
}

void RecordingServices::SetFirstStagePlayed(bool played)
{
    firstStagePlayed = played;
    Record(played ? "first stage true" : "first stage false");
}

void RecordingServices::SetSecondStagePlayed(bool played)
{
    secondStagePlayed = played;
    Record(played ? "second stage true" : "second stage false");
}

void RecordingServices::SetBonusPending(bool pending)
{
    bonusPending = pending;
    Record(pending ? "bonus true" : "bonus false");
}

void RecordingServices::SetCurrentCharacter(Ref<OrvelEngine::Component> current, int32_t number)
{
    // Takes over the caller's reference and keeps the component where a test can look at it. The
    // log line carries only the number.
    component = std::move(current);
    characterNumber = number;
    Record("character " + std::to_string(number));
}

// Logs the value but leaves the season field as the test set it, so what the character records
// can't alter the season the test has chosen. The day period below works the same way.
void RecordingServices::SetRecordedSeason(int32_t value)
{
    Record("season " + std::to_string(value));
}

void RecordingServices::SetRecordedDayPeriod(int32_t value)
{
    Record("day period " + std::to_string(value));
}

RecordingServices::Text RecordingServices::GetText(Text key)
{
    // The key is logged before the lookup, so a request for a text the test never supplied still
    // shows.
    Record("text " + Utf8(key));
    const Ref<calvex::MObject> found = texts->Get(key);
    // The cast isn't checked, so tests must put nothing but strings into texts.
    return Text(static_cast<calvex::String*>(found.Get()));
}

void CharacterFixture::SetUpTestSuite()
{
    ModelResourcesFixture::SetUpTestSuite();
    // Runs once for each test suite built on this fixture, while a loaded assembly stays for the
    // whole process, so later suites find it and don't load it again.
    if (calvex::FindImage(kTestAssembly) == nullptr)
        calvex::LoadAssembly(calvex::AssemblyEntry{kTestAssembly, &RegisterTestAssembly});
}

void CharacterFixture::SetUp()
{
    ModelResourcesFixture::SetUp();
    // Each global is read before it is replaced, since TearDown has no other source for the old
    // value.
    m_PreviousDevice = PeekGfxDevice();
    SetGfxDevice(&m_Device);
    m_PreviousServices = Puppet::CharacterServices::Get();
    services = calvex::New<RecordingServices>();
    // The installed reference and the services member point to one object, so a field changed by a
    // test in mid-run is what the character sees next.
    Puppet::CharacterServices::Install(Ref<Puppet::CharacterGameServices>(services.Get()));
    // Saved although SetUp doesn't set another one: the new manager does that when it is first
    // used, and TearDown has to undo it.
    m_PreviousPlatform = Puppet::ModelPlatform::GetManager();
    m_PreviousManager = Puppet::ModelManager::instance;
    // A fresh manager registers the resource platform at its first use.
    Puppet::ModelManager::instance = nullptr;
    m_PreviousSpeech = Puppet::CharacterModel::speechEvent;
    // Emptying the event first leaves RecordSpeech as its sole handler.
    Puppet::CharacterModel::speechEvent = nullptr;
    Puppet::CharacterModel::AddSpeechHandler(Puppet::CharacterModel::SpeechHandler::Bind<&RecordSpeech>());
    // The list is static because the handler is a static function, so lines from an earlier test
    // would still be in it.
    s_Speech.clear();
    m_PreviousClock = Puppet::ModelClock::GetOverride();
    // Time starts at 0 and then stands still until a test sets it through Step or the clock
    // itself.
    Puppet::ModelClock::SetOverride(0);
    m_PreviousFlags[0] = Puppet::ModelDebugFlags::LogEnabled;
    m_PreviousFlags[1] = Puppet::ModelDebugFlags::TouchLogEnabled;
    m_PreviousFlags[2] = Puppet::ModelDebugFlags::DrawHitAreasEnabled;
}

void CharacterFixture::TearDown()
{
    // The objects go first, while the services, manager, clock and device they were running with
    // are still in place.
    for (Orvel::GameObject* object : m_Objects)
        DestroyObjectInstance(object);
    m_Objects.clear();
    Puppet::ModelDebugFlags::LogEnabled = m_PreviousFlags[0];
    Puppet::ModelDebugFlags::TouchLogEnabled = m_PreviousFlags[1];
    Puppet::ModelDebugFlags::DrawHitAreasEnabled = m_PreviousFlags[2];
    Puppet::ModelClock::SetOverride(m_PreviousClock);
    Puppet::CharacterModel::speechEvent = m_PreviousSpeech;
    // Clearing the member after the handover drops the fixture's own reference to the old object.
    // The same is done for the manager, platform and services.
    m_PreviousSpeech = nullptr;
    Puppet::ModelManager::instance = m_PreviousManager;
    m_PreviousManager = nullptr;
    Puppet::ModelPlatform::SetManager(m_PreviousPlatform);
    m_PreviousPlatform = nullptr;
    Puppet::CharacterServices::Install(m_PreviousServices);
    m_PreviousServices = nullptr;
    services = nullptr;
    SetGfxDevice(m_PreviousDevice);
    ModelResourcesFixture::TearDown();
}

std::string CharacterFixture::Lowered(std::string path)
{
    for (char& c : path)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return path;
}

void CharacterFixture::RecordSpeech(Ref<calvex::String> line)
{
    s_Speech.push_back(Utf8(line));
}

void CharacterFixture::AddCharacter(const std::vector<Motion>& motions)
{
    // Encoded on the first call and reused by later ones, since the model doesn't depend on the
    // motions.
    static std::vector<uint8_t> model = ModelFile();
    // The size is passed along because the model is binary and may hold zero bytes, at which a C
    // string would end.
    AddText("chars/c/m.moc", std::string_view(reinterpret_cast<const char*>(model.data()), model.size()));
    AddText("chars/c/smile.json", R"({"parameters":[{"id":"EyeBallY","value":0.5}]})");
    AddText("chars/c/wink.json", R"({"parameters":[{"id":"EyeBallX","value":0.5}]})");
    // A JSON object needs each group once, so entries are gathered by group: idle, tap, idle gives
    // idle two entries and tap one. Motions keep their order within a group, but the map sorts the
    // groups by name.
    std::map<std::string, std::string> groups;
    for (const Motion& m : motions)
    {
        std::string& entries = groups[m.group];
        // The fades are written out as 0 because the setting reader takes a missing fade as 1000.
        entries += std::string(entries.empty() ? "" : ",") + R"({"fadeIn":0,"fadeOut":0)";
        // An empty file or sound leaves the key out altogether, which lets a test build a motion
        // that lacks it.
        if (!m.file.empty())
            entries += R"(,"file":")" + m.file + "\"";
        if (!m.sound.empty())
            entries += R"(,"sound":")" + m.sound + "\"";
        entries += "}";
    }
    std::string listed;
    for (const auto& [group, entries] : groups)
        listed += std::string(listed.empty() ? "" : ",") + "\"" + group + "\":[" + entries + "]";
    // The name "missing.mtn" stays in the setting but gets no text, so a test can make the
    // character ask for a file that isn't there. The other texts are stored under lowered paths,
    // while the setting keeps the case the test wrote.
    for (const Motion& m : motions)
        if (!m.file.empty() && m.file != "missing.mtn")
            AddText(Lowered("chars/c/" + m.file).c_str(), "$fps=30\nHeadAngleX=0,1\n");
    // Names are pasted in without escaping, so groups, files and sounds must not contain quotes or
    // backslashes.
    const std::string setting =
        R"({"model":"m.moc","hitAreas":[{"name":"Head","id":"head"},)"
        R"({"name":"Body","id":"body"}],"expressions":[{"name":"smile","file":"smile.json"},)"
        R"({"name":"wink","file":"wink.json"}],"motions":{)" +
        listed + "}}";
    AddText("chars/c/setting.json", setting);
}

void CharacterFixture::AddPlaneMesh(Orvel::GameObject& object)
{
    std::string error;
    auto* filter = static_cast<MeshFilter*>(AddComponentByName(object, "MeshFilter", &error));
    // A fatal failure returns from this helper only, and MakeCharacter carries on without the
    // mesh.
    ASSERT_NE(filter, nullptr) << error;
    Ref<OrvelEngine::Mesh> mesh = calvex::New<OrvelEngine::Mesh>();
    // Three corners are enough to span 10 by 10 units in x and z at height 0, and no triangles are
    // set.
    auto corners = OrvelEngine::Mesh::Vector3s::New(3);
    (*corners)[0] = {-5, 0, -5};
    (*corners)[1] = {5, 0, -5};
    (*corners)[2] = {5, 0, 5};
    mesh->set_vertices(corners);
    Ref<OrvelEngine::MeshFilter>(static_cast<OrvelEngine::MeshFilter*>(GetOrCreateScriptingObject(filter)))
        ->set_mesh(mesh);
}

Ref<Puppet::CharacterModelComponent> CharacterFixture::MakeCharacter(int32_t number, int32_t managerIndex,
                                                                     const char* path, bool withMesh)
{
    Orvel::GameObject* object = MakeObject("Character");
    // Noted at once, so that TearDown destroys the object even if a later step fails.
    m_Objects.push_back(object);
    // Held inactive while components are added and fields set, so the component doesn't start up
    // with an empty path. SetActive(true) below lets it begin.
    object->SetActive(false);
    std::string error;
    EXPECT_NE(AddComponentByName(*object, "AudioSource", &error), nullptr) << error;
    if (withMesh)
        AddPlaneMesh(*object);
    auto* script = static_cast<MonoScript*>(
        Object::RegisterWithNewInstanceID(ProduceObject<MonoScript>(kMemBaseObject, kCreationModeNormal)));
    script->Init("", "CharacterModelComponent", Puppet::kManagedNamespace, Puppet::kAssemblyFileName, false);
    script->AfterLoad(4);
    MonoBehaviour* behaviour = AddScript(*object, script);
    Ref<Puppet::CharacterModelComponent> component(
        static_cast<Puppet::CharacterModelComponent*>(behaviour->GetInstance()));
    component->characterNumber = number;
    component->managerIndex = managerIndex;
    component->modelPath = calvex::NewString(path);
    object->SetActive(true);
    // One frame has run by the time the caller gets the component, so calls made during it are
    // already in the logs.
    RunFrame();
    return component;
}

void CharacterFixture::Step(Puppet::CharacterModel& character, int64_t millis, double dt)
{
    // The time is absolute, in milliseconds: steps to 100 and then 250 are 150 apart. It is set
    // first so that the frame and the Update after it see the same time. dt goes to the frame
    // alone and isn't derived from millis, so a test has to keep the two in agreement itself.
    Puppet::ModelClock::SetOverride(millis);
    RunFrame(dt);
    character.Update();
}

std::vector<std::string> CharacterFixture::TakeSpeech()
{
    std::vector<std::string> taken;
    // Swapping with an empty list both returns the lines and clears them, so the next call gives
    // just what was said in between.
    taken.swap(s_Speech);
    return taken;
}

std::vector<std::string> CharacterFixture::TakeServiceCalls()
{
    std::vector<std::string> taken;
    // The strings are copied out before the list is cleared, so the result doesn't depend on the
    // runtime's list.
    for (int32_t i = 0; i < services->calls->Count(); ++i)
        taken.push_back(Utf8(services->calls->At(i)));
    services->calls->Clear();
    return taken;
}
