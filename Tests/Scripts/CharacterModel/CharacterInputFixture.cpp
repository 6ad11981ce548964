/*
 * Sets up a scene for gesture tests: a character whose callbacks write text lines into one
 * file-level list, standing on a plane before the event camera. SetUp exchanges shared state such
 * as the manager and the tilt state, and TearDown puts it back before the base fixture closes. A
 * test builds a character, makes it active, turns a plane position into a screen point for its
 * input, and then takes the recorded lines.
 */
#include "Tests/Scripts/CharacterModel/CharacterInputFixture.h"

#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Scripts/CharacterModel/Character/CharacterModelComponent.h"
#include "Scripts/CharacterModel/Character/ModelDebugFlags.h"
#include "Scripts/CharacterModel/CharacterModelAssembly.h"
#include "Scripts/CharacterModel/CharacterTexts.h"
#include "Scripts/CharacterModel/Framework/ModelMatrix.h"
#include "Scripts/CharacterModel/Runtime/ModelClock.h"
#include "Scripts/EngineAPI/Core/Transform.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"

#include <cmath>
#include <cstdio>

namespace
{
using calvex::Ref;
using Puppet::ModelDebugFlags;

constexpr const char* kAssembly = "CharacterInputTests.dll";

// Shared by the recording characters of a test: the lines keep the order of the gestures but do
// not say which character received them.
std::vector<std::string> s_Gestures;

void RegisterAssembly(calvex::AssemblyBuilder& a)
{
    a.Class<RecordingCharacter>("", "RecordingCharacter");
}

// Rounded to three places, -0 written as 0.
double Rounded(float value)
{
    // For -0.0004 the rounding gives -0, and adding 0.0 makes it +0, so the text reads "0.000" and
    // not "-0.000".
    return std::round(static_cast<double>(value) * 1000.0) / 1000.0 + 0.0;
}

std::string Gesture(const char* name, float x, float y)
{
    char text[96];
    std::snprintf(text, sizeof text, "%s %.3f %.3f", name, Rounded(x), Rounded(y));
    return text;
}
} // namespace

void RecordingCharacter::Reflect(calvex::ClassBuilder<RecordingCharacter>&)
{
}

void RecordingCharacter::Ctor()
{
    ModelBase::Ctor();
}

void RecordingCharacter::OnTap(float x, float y)
{
    s_Gestures.push_back(Gesture("tap", x, y));
}

void RecordingCharacter::OnFlick(float x, float y)
{
    s_Gestures.push_back(Gesture("flick", x, y));
}

void RecordingCharacter::OnShake()
{
    s_Gestures.push_back("shake");
}

void CharacterInputFixture::SetUpTestSuite()
{
    EventCameraFixture::SetUpTestSuite();
    // The check keeps an assembly from being loaded twice when another suite in the same process
    // has loaded it already.
    if (calvex::FindImage(Puppet::kAssemblyFileName) == nullptr)
        calvex::LoadAssembly(Puppet::GetCharacterModelAssemblyEntry());
    if (calvex::FindImage(kAssembly) == nullptr)
        calvex::LoadAssembly(calvex::AssemblyEntry{kAssembly, &RegisterAssembly});
}

void CharacterInputFixture::SetUp()
{
    EventCameraFixture::SetUp();
    OpenAssemblies({"OrvelEngine.dll", "ScriptCoreTests", WidgetKit::kAssemblyFileName,
                    "EventCameraTests.dll", Puppet::kAssemblyFileName, kAssembly});
    m_SavedManager = Puppet::ModelManager::instance;
    Puppet::ModelManager::instance = calvex::New<Puppet::ModelManager>();
    m_SavedOverride = Puppet::ModelClock::GetOverride();
    m_SavedFlags[0] = ModelDebugFlags::LogEnabled;
    m_SavedFlags[1] = ModelDebugFlags::TouchLogEnabled;
    m_SavedFlags[2] = ModelDebugFlags::DrawHitAreasEnabled;
    m_SavedTilt = SharedTilt::Take();
    // The reset follows Take, so the saved copy still holds the tilt state from before the test.
    Puppet::AccelerationFilter::ResetShared();
    s_Gestures.clear();
    const Ref<OrvelEngine::GameObject> cameraObject = m_Camera->get_gameObject();
    cameraObject->set_name(calvex::NewString(Puppet::kTouchCameraName));
    cameraObject->set_tag(calvex::NewString("MainCamera"));
}

void CharacterInputFixture::TearDown()
{
    s_Gestures.clear();
    m_SavedTilt.Put();
    ModelDebugFlags::LogEnabled = m_SavedFlags[0];
    ModelDebugFlags::TouchLogEnabled = m_SavedFlags[1];
    ModelDebugFlags::DrawHitAreasEnabled = m_SavedFlags[2];
    Puppet::ModelClock::SetOverride(m_SavedOverride);
    Puppet::ModelManager::instance = m_SavedManager;
    m_SavedManager = nullptr;
    EventCameraFixture::TearDown();
}

Ref<RecordingCharacter> CharacterInputFixture::Character(Vector3 position, Vector3 scale)
{
    const Ref<OrvelEngine::GameObject> object = Object("Character");
    const Ref<OrvelEngine::Transform> placement = object->get_transform();
    placement->set_position(position);
    placement->set_localScale(scale);
    // A turn of -90 degrees about x, given as sine and cosine of the half angle. It carries local
    // z to world up and local y to world -z, so a mesh lying flat on x-z stands upright.
    placement->set_rotation(OrvelEngine::Quaternion{-0.70710678f, 0.0f, 0.0f, 0.70710678f});
    Ref<RecordingCharacter> character = calvex::New<RecordingCharacter>();
    character->meshBounds = OrvelEngine::Bounds::Make(Vector3{0, 0, 0}, Vector3{1.0f, 0.0f, 1.0f});
    character->modelMatrix = calvex::New<Puppet::ModelMatrix>(kCanvasWidth, kCanvasHeight);
    // The scale is 2 / 800 = 0.0025, so the canvas spans 2 units across and 600 * 0.0025 = 1.5
    // units down. The negative y factor is needed because canvas y grows downwards and model y
    // upwards.
    const float s = 2.0f / kCanvasWidth;
    character->modelMatrix->Scale(s, -s);
    character->modelMatrix->SetCenterPosition(0.0f, 0.0f);
    // The bounds and the matrix are already in place when the controller is handed the character.
    character->touchController =
        calvex::New<Puppet::ModelTouchController>(Ref<Puppet::CharacterModel>(character.Get()), placement);
    character->touchController->CreateAccelerationFilter();
    character->touchController->SetCanvasSize(kCanvasWidth, kCanvasHeight);
    return character;
}

void CharacterInputFixture::Activate(const Ref<RecordingCharacter>& character)
{
    // This component is created directly and not added to a game object, so the model and the
    // active mark are filled in by hand before the manager receives it.
    Ref<Puppet::CharacterModelComponent> component = calvex::New<Puppet::CharacterModelComponent>();
    component->model = character;
    component->active = true;
    Puppet::ModelManager::GetInstance()->Add(component);
}

OrvelEngine::Vector3 CharacterInputFixture::ScreenOf(const Ref<RecordingCharacter>& character, float s,
                                                     float t)
{
    const Ref<Puppet::ModelTouchController>& touch = character->touchController;
    // The corners are in the placement's local space and are transformed at each call, so a
    // character moved or scaled since its creation still gives the right point.
    const Vector3 p0 = touch->placement->TransformPoint(touch->cornerTopLeft);
    const Vector3 p1 = touch->placement->TransformPoint(touch->cornerTopRight);
    const Vector3 p2 = touch->placement->TransformPoint(touch->cornerBottomLeft);
    // Starts at the top left and adds shares of the two edges: (0, 0) is the top left, (1, 1) the
    // bottom right and (0.5, 0.5) the middle. Values outside 0..1 give points beside the
    // character.
    const Vector3 world{p0.x + s * (p1.x - p0.x) + t * (p2.x - p0.x),
                        p0.y + s * (p1.y - p0.y) + t * (p2.y - p0.y),
                        p0.z + s * (p1.z - p0.z) + t * (p2.z - p0.z)};
    const Vector3 screen = m_Camera->WorldToScreenPoint(world);
    // Drops the depth that the camera returns in z and keeps the screen position.
    return Vector3{screen.x, screen.y, 0.0f};
}

calvex::MObject* CharacterInputFixture::AddLibraryScript(const Ref<OrvelEngine::GameObject>& object,
                                                         const char* className)
{
    auto* script = static_cast<MonoScript*>(
        Object::RegisterWithNewInstanceID(ProduceObject<MonoScript>(kMemBaseObject, kCreationModeNormal)));
    // The script needs its class, namespace and assembly names before AddScript can make an
    // instance from it. AddCharacterScript casts the result without a check, so className has to
    // name the class T or one derived from it.
    script->Init("", className, Puppet::kManagedNamespace, Puppet::kAssemblyFileName, false);
    script->AfterLoad(4);
    // AddScript works on the native object, so the managed reference is first resolved to the one
    // behind it.
    auto* native = static_cast<Orvel::GameObject*>(GetCachedPtrFromScriptingObject(object.Get()));
    return AddScript(*native, script)->GetInstance();
}

std::vector<std::string> CharacterInputFixture::TakeGestures()
{
    std::vector<std::string> gestures;
    // The swap empties the shared list, so a later call returns just the gestures recorded since
    // this one.
    gestures.swap(s_Gestures);
    return gestures;
}
