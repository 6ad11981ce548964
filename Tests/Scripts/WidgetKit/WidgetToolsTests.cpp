/*
 * Runs the static helpers of WidgetTools against a small scene: one-shot sounds, saved files,
 * object and type names, hierarchy walks, activation, child creation, and the choice and geometry
 * of cameras. Each test builds its own objects through the fixture and moves time on with RunFrame
 * where the result depends on it. Some state outlives a single call and shapes the order of the
 * steps: the sound volume and its installed source, the record of the last sound started, the list
 * of event cameras, and the array that the camera queries return.
 */
#include "Tests/Scripts/WidgetKit/KitSceneFixture.h"

#include "Tests/Runtime/Files/FileTestSupport.h"

#include "Scripts/EngineAPI/Audio/AudioClip.h"
#include "Scripts/EngineAPI/Audio/AudioListener.h"
#include "Scripts/EngineAPI/Platform/Application.h"
#include "Scripts/EngineAPI/Rendering/Camera.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/UICamera.h"
#include "Scripts/WidgetKit/Core/UIRoot.h"
#include "Scripts/WidgetKit/Core/WidgetTools.h"

#include "Runtime/Audio/AudioClip.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
using calvex::Ref;
using calvex::String;
using OrvelEngine::Camera;
using OrvelEngine::GameObject;
using WidgetKit::WidgetTools;

Ref<String> Text(const char* text)
{
    return calvex::NewString(std::string_view(text));
}

// A null string becomes visible text, so a comparison with "" tells null from empty and a failure
// prints instead of dereferencing null.
std::string Utf8(const Ref<String>& text)
{
    return text.IsNull() ? "<null>" : text->ToUtf8();
}

class WidgetToolsScene : public KitSceneFixture
{
protected:
    // Makes the native clip first, gives it an instance ID and a name, and then asks for the
    // scripting object that wraps it. The clip gets no samples; the tests look just at whether a
    // source comes back from PlaySound.
    Ref<OrvelEngine::AudioClip> Clip(const char* name)
    {
        auto* clip = static_cast<::AudioClip*>(
            Object::Produce(::AudioClip::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        Object::RegisterWithNewInstanceID(clip);
        clip->SetName(name);
        return Ref<OrvelEngine::AudioClip>(
            static_cast<OrvelEngine::AudioClip*>(GetOrCreateScriptingObject(clip)));
    }
    Ref<Camera> AddCamera(const Ref<GameObject>& object) { return object->AddComponent<Camera>(); }
};

TEST_F(WidgetToolsScene, OneShotsSkipTheSameClipWithinATenthOfASecondAndQuietOnes)
{
    Ref<Camera> camera = AddCamera(Object("Camera"));
    Ref<OrvelEngine::AudioClip> click = Clip("click"), beep = Clip("beep");
    // Each step first moves the clock by its advance, so the steps fall at 0, 0.05, 0.05, 0.15,
    // 0.35, 0.40 and 0.40 seconds. The order matters, since each result depends on what was
    // started before.
    struct Step
    {
        double advance;
        Ref<OrvelEngine::AudioClip> clip;
        float volume;
        bool plays;
    } steps[] = {
        {0.0, click, 1.0f, true},
        {0.05, click, 1.0f, false}, // the same clip 0.05 s later
        {0.0, beep, 1.0f, true},    // another clip in the same frame
        {0.1, click, 1.0f, true},   // 0.15 s after the first click
        {0.2, beep, 0.01f, false},  // not above 0.01
        {0.05, beep, 1.0f, false},  // the quiet one still counted as started
        {0.0, Ref<OrvelEngine::AudioClip>(), 1.0f, false},
    };
    for (const Step& step : steps)
    {
        // An advance of zero runs no frame, which keeps the step in the same frame as the one
        // before it.
        if (step.advance > 0)
            RunFrame(step.advance);
        SCOPED_TRACE(testing::Message()
                     << m_Now << " " << (step.clip.IsNull() ? "none" : Utf8(step.clip->get_name())));
        // A null result is how PlaySound reports that it played nothing.
        EXPECT_EQ(!WidgetTools::PlaySound(step.clip, step.volume).IsNull(), step.plays);
    }
    // The listener is looked for after the steps because the camera was created without one;
    // playing is what added it.
    EXPECT_FALSE(camera->GetComponent<OrvelEngine::AudioListener>().IsNull())
        << "without a listener the only camera got one";
}

TEST_F(WidgetToolsScene, TheSoundVolumeIsTheInstalledSettingOrTheKitsOwn)
{
    // The kit's own volume is expected to start at 1, so a test that changes it has to put it
    // back, as the last lines here do.
    EXPECT_EQ(WidgetTools::GetSoundVolume(), 1.0f);
    WidgetTools::SetSoundVolume(0.5f);
    EXPECT_EQ(WidgetTools::GetSoundVolume(), 0.5f);
    // Static because the two lambdas capture nothing, and because the installed source may be
    // called for as long as it stays installed.
    static float setting;
    setting = 0.25f; // reset on every run: the test may run again in one process
    // From here both the getter and the setter go through the source: reading gives 0.25, not the
    // 0.5 stored before, and setting 0.75 writes to the variable.
    WidgetTools::InstallSoundVolumeSource({[] { return setting; }, [](float v) { setting = v; }});
    EXPECT_EQ(WidgetTools::GetSoundVolume(), 0.25f);
    WidgetTools::SetSoundVolume(0.75f);
    EXPECT_EQ(setting, 0.75f);
    setting = 0.005f;
    // The camera is needed for the check to mean anything: without one, PlaySound returns null
    // whatever the volume.
    AddCamera(Object("Camera"));
    EXPECT_TRUE(WidgetTools::PlaySound(Clip("click")).IsNull()) << "0.005 of the setting is too quiet";
    // An empty source uninstalls the setting. This has to come before the reset, or the 1.0 would
    // go to the variable and the kit's own volume would stay at 0.5.
    WidgetTools::InstallSoundVolumeSource({});
    WidgetTools::SetSoundVolume(1.0f);
}

TEST_F(WidgetToolsScene, WithoutAnyCameraNothingPlays)
{
    EXPECT_TRUE(WidgetTools::PlaySound(Clip("click")).IsNull());
}

TEST_F(WidgetToolsScene, FilesTakeOnlyPlainNamesAndReplaceTheOldFileWhole)
{
    // The documents folder is worked out once a process; a test run alone gets this one.
    TemporaryFolder documents;
    // The last argument, 0, leaves a value that is already set in the environment alone, so the
    // folder is read back below instead of being assumed.
    setenv("ORVEL_DOCUMENTS_DIR", documents.Path().c_str(), 0);
    InitializeFileSystem();
    const std::string folder = OrvelEngine::Application::get_persistentDataPath()->ToUtf8();
    ASSERT_FALSE(folder.empty());
    // Empty, the two dot names, and names with either kind of slash: each could mean a folder or a
    // place outside the documents folder.
    for (const char* bad : {"", ".", "..", "a/b", "..\\up", "/etc"})
    {
        SCOPED_TRACE(bad);
        m_Log.clear();
        auto bytes = calvex::Array<uint8_t>::New(1);
        EXPECT_FALSE(WidgetTools::SaveFile(Text(bad), bytes));
        EXPECT_TRUE(WidgetTools::LoadFile(Text(bad)).IsNull());
        EXPECT_FALSE(WidgetTools::SaveFile(Text(bad), Ref<calvex::Array<uint8_t>>())) << "nor deletes";
        // One message for each of the three calls: the save, the load and the save with null
        // bytes. The log is cleared at the top of the round so that earlier names do not count.
        EXPECT_EQ(LogsContaining(WidgetKit::kNotAPlainFileName).size(), 3u);
    }
    EXPECT_FALSE(WidgetTools::SaveFile(Ref<String>(), calvex::Array<uint8_t>::New(1)));

    // The process ID keeps test runs that go on at the same time from touching each other's file,
    // as the folder may be a shared one.
    const std::string name = "kit-tools-test-" + std::to_string(::getpid()) + ".bin";
    const std::string path = folder + "/" + name;
    // The temporary stream closes at the end of the statement, so the content is on disk before
    // the save. It is 27 characters long; an overwrite that did not cut the file would leave more
    // than the 3 bytes expected below.
    std::ofstream(path) << "an older and longer content";
    auto bytes = calvex::Array<uint8_t>::New(3);
    // Gives 1, 8 and 15, so the last byte read back can be told from an empty or shifted one.
    for (uint8_t i = 0; i < 3; ++i)
        (*bytes)[i] = static_cast<uint8_t>(7 * i + 1);
    ASSERT_TRUE(WidgetTools::SaveFile(Text(name.c_str()), bytes));
    EXPECT_FALSE(std::filesystem::exists(path + WidgetKit::kSavingSuffix))
        << "the temporary file was renamed";
    Ref<calvex::Array<uint8_t>> loaded = WidgetTools::LoadFile(Text(name.c_str()));
    ASSERT_FALSE(loaded.IsNull());
    ASSERT_EQ(loaded->Length(), 3u);
    EXPECT_EQ((*loaded)[2], 15);

    // Null bytes mean delete. Deleting a file that is already gone counts as success too, and
    // loading it gives null without raising an exception.
    EXPECT_TRUE(WidgetTools::SaveFile(Text(name.c_str()), Ref<calvex::Array<uint8_t>>()));
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(WidgetTools::SaveFile(Text(name.c_str()), Ref<calvex::Array<uint8_t>>()))
        << "nothing to delete";
    EXPECT_TRUE(WidgetTools::LoadFile(Text(name.c_str())).IsNull());
    EXPECT_TRUE(Exceptions().empty());
}

TEST_F(WidgetToolsScene, PathsAndTypeNamesNameObjectsAsTheKitShowsThem)
{
    Ref<GameObject> root = Object("Root");
    Ref<GameObject> child = Object("Child", root);
    Ref<GameObject> leaf = Object("Leaf", child);
    EXPECT_EQ(Utf8(WidgetTools::GetHierarchyPath(leaf)), "Root/Child/Leaf");
    EXPECT_EQ(Utf8(WidgetTools::GetHierarchyPath(root)), "Root");
    // A null object has an empty path, not a null string.
    EXPECT_EQ(Utf8(WidgetTools::GetHierarchyPath(Ref<GameObject>())), "");
    // ShortTypeName drops the engine's namespace and the kit's UI prefix; a type with neither,
    // such as Game.Receiver, keeps its full name.
    EXPECT_EQ(Utf8(WidgetTools::ShortTypeName<WidgetKit::UIRoot>()), "Root");
    EXPECT_EQ(Utf8(WidgetTools::ShortTypeName<Camera>()), "Camera");
    EXPECT_EQ(Utf8(WidgetTools::ShortTypeName<ScriptCoreTests::Receiver>()), "Game.Receiver")
        << "neither prefix";
    EXPECT_EQ(Utf8(WidgetTools::GetShortTypeName(Ref<calvex::MObject>(leaf.Get()))), "GameObject");
    EXPECT_EQ(Utf8(WidgetTools::GetShortTypeName(Ref<calvex::MObject>())), WidgetKit::kNoObjectName);
    // Unlike the short name, the callback name keeps the namespace. An empty method name leaves
    // out the slash as well.
    EXPECT_EQ(Utf8(WidgetTools::GetCallbackName(Ref<calvex::MObject>(leaf.Get()), Text("Ping"))),
              "OrvelEngine.GameObject/Ping");
    EXPECT_EQ(Utf8(WidgetTools::GetCallbackName(Ref<calvex::MObject>(leaf.Get()), Text(""))),
              "OrvelEngine.GameObject");

    EXPECT_TRUE(WidgetTools::IsDescendant(root->get_transform(), leaf->get_transform()));
    // A transform counts as its own descendant.
    EXPECT_TRUE(WidgetTools::IsDescendant(leaf->get_transform(), leaf->get_transform()));
    EXPECT_FALSE(WidgetTools::IsDescendant(leaf->get_transform(), root->get_transform()));
    EXPECT_EQ(WidgetTools::GetRoot(leaf).Get(), root.Get());

    // A transform stands for its object, which the player detaches at once and destroys after the frame.
    WidgetTools::Destroy(Ref<OrvelEngine::Object>(child->get_transform().Get()));
    EXPECT_EQ(root->get_transform()->get_childCount(), 0);
    EXPECT_TRUE(child->get_transform()->get_parent().IsNull());
    RunFrame();
    // The leaf was not named in the call; it goes because its parent was destroyed, and not before
    // the frame has run.
    EXPECT_FALSE(OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(leaf.Get())));
    WidgetTools::Destroy(Ref<OrvelEngine::Object>());
}

TEST_F(WidgetToolsScene, LookupsGoUpwardAndCallsGoDownDepthFirst)
{
    Ref<GameObject> root = Object("Root");
    Ref<GameObject> child = Object("Child", root);
    Ref<GameObject> leaf = Object("Leaf", child);
    Ref<GameObject> sibling = Object("Sibling", root);
    Ref<ScriptCoreTests::Receiver> onRoot =
        AddTestScript<ScriptCoreTests::Receiver>(root, "Receiver", "Game");
    // The receiver sits two levels up. Once the child has one as well, the search from the leaf
    // stops there, since the nearest match wins.
    EXPECT_EQ(WidgetTools::FindUpward<ScriptCoreTests::Receiver>(leaf).Get(), onRoot.Get());
    Ref<ScriptCoreTests::Receiver> onChild =
        AddTestScript<ScriptCoreTests::Receiver>(child, "Receiver", "Game");
    EXPECT_EQ(WidgetTools::FindUpward<ScriptCoreTests::Receiver>(child).Get(), onChild.Get())
        << "its own first";
    EXPECT_EQ(WidgetTools::FindUpward<ScriptCoreTests::Receiver>(leaf->get_transform()).Get(), onChild.Get());
    EXPECT_TRUE(WidgetTools::FindUpward<Camera>(leaf).IsNull());
    EXPECT_TRUE(WidgetTools::FindUpward<Camera>(Ref<GameObject>()).IsNull());

    AddTestScript<ScriptCoreTests::Receiver>(leaf, "Receiver", "Game");
    AddTestScript<ScriptCoreTests::Receiver>(sibling, "Receiver", "Game");
    // Empties the record, so that just the calls made by the next line are compared.
    TakeCalls();
    WidgetTools::InvokeOnHierarchy<ScriptCoreTests::Receiver>(root, Text("Ping"));
    // Leaf comes before Sibling: the whole branch under Child is finished before the next child of
    // Root.
    EXPECT_EQ(TakeCalls(),
              (std::vector<std::string>{"Root:Ping", "Child:Ping", "Leaf:Ping", "Sibling:Ping"}));
    WidgetTools::InvokeOnHierarchy<ScriptCoreTests::Receiver>(root, Text("NoSuchMethod"));
    EXPECT_TRUE(TakeCalls().empty());
    // A null object raises here, while FindUpward above answers null with null.
    EXPECT_EQ(
        Raised(
            []
            { WidgetTools::InvokeOnComponents<ScriptCoreTests::Receiver>(Ref<GameObject>(), Text("Ping")); }),
        "System.NullReferenceException: ");
}

TEST_F(WidgetToolsScene, CompatibleActivationWakesChildrenOnlyWhenNoneWasActive)
{
    // The three cases: no child active, so both wake; one already active, so the other is left as
    // it was; and compatibility off, so nothing below the parent changes.
    struct Case
    {
        bool firstActive, secondActive;
        bool compatibility;
        bool firstAfter, secondAfter;
    } cases[] = {
        {false, false, true, true, true},
        {true, false, true, true, false},
        {false, false, false, false, false},
    };
    for (const Case& c : cases)
    {
        Ref<GameObject> parent = Object("Parent");
        Ref<GameObject> first = Object("First", parent);
        Ref<GameObject> second = Object("Second", parent);
        first->SetActive(c.firstActive);
        second->SetActive(c.secondActive);
        // Switching the parent off leaves the children's own flags alone, so the call below still
        // sees what the case set.
        parent->SetActive(false);
        WidgetTools::SetActive(parent, true, c.compatibility);
        EXPECT_TRUE(parent->get_activeSelf());
        EXPECT_EQ(first->get_activeSelf(), c.firstAfter);
        EXPECT_EQ(second->get_activeSelf(), c.secondAfter);
        WidgetTools::SetActive(parent, false);
        EXPECT_FALSE(parent->get_activeSelf());
        EXPECT_EQ(first->get_activeSelf(), c.firstAfter) << "deactivation is the object's own";
    }
}

TEST_F(WidgetToolsScene, ChildrenSitAtTheParentsOriginOnItsLayer)
{
    Ref<GameObject> parent = Object("Parent");
    parent->set_layer(5);
    // A child that kept its world size on being parented would get a local scale of 1/3; the check
    // for 1 shows that the local values are reset.
    parent->get_transform()->set_localScale(OrvelEngine::Vector3{3, 3, 3});
    Ref<Camera> camera = WidgetTools::CreateChildWith<Camera>(parent);
    Ref<GameObject> child = camera->get_gameObject();
    EXPECT_EQ(Utf8(child->get_name()), "Camera");
    EXPECT_EQ(child->get_layer(), 5);
    EXPECT_EQ(child->get_transform()->get_parent().Get(), parent->get_transform().Get());
    EXPECT_EQ(child->get_transform()->get_localScale().x, 1.0f);
    // The component is already there, so the same one comes back and no second camera is added.
    EXPECT_EQ(WidgetTools::GetOrAddComponent<Camera>(child).Get(), camera.Get());
    // Equal bounds leave one possible value. Both ends belong to the range, so the draws from 1 to
    // 2 may give either.
    EXPECT_EQ(WidgetTools::RandomInclusive(3, 3), 3);
    for (int i = 0; i < 20; ++i)
    {
        const int32_t drawn = WidgetTools::RandomInclusive(1, 2);
        EXPECT_TRUE(drawn == 1 || drawn == 2) << drawn;
    }
}

TEST_F(WidgetToolsScene, TheCameraForALayerIsTheEventCamerasThenTheMainThenAnyEnabledOne)
{
    const int32_t layer = 9;
    Ref<Camera> plain = AddCamera(Object("Plain"));
    // Bit 9 of the mask, so this camera draws layer 9 and no other.
    plain->set_cullingMask(1 << layer);
    EXPECT_EQ(WidgetTools::CameraForLayer(layer).Get(), plain.Get());
    plain->set_enabled(false);
    EXPECT_TRUE(WidgetTools::CameraForLayer(layer).IsNull()) << "a disabled plain camera does not count";
    // An event camera counts even while its camera is disabled.
    using WidgetKit::UICamera;
    // The event type also decides the collider: the flat object below is on this camera's layer
    // and therefore gets a 2D box.
    AddKit<UICamera>(plain->get_gameObject(), "UICamera")->eventType = UICamera::EventType::World2D;
    EXPECT_EQ(WidgetTools::CameraForLayer(layer).Get(), plain.Get());
    Ref<GameObject> flat = Object("Flat");
    flat->set_layer(layer);
    WidgetTools::AddHitCollider(flat);
    EXPECT_FALSE(flat->GetComponent<OrvelEngine::BoxCollider2D>().IsNull()) << "the layer's events are 2D";
    EXPECT_TRUE(WidgetTools::CameraForLayer(layer + 1).IsNull());
    // A culling mask has 32 bits, so layers end at 31 and no camera can answer for 40.
    EXPECT_TRUE(WidgetTools::CameraForLayer(40).IsNull());
    // Event cameras are tried from the highest camera depth down.
    Ref<Camera> second = AddCamera(Object("Second"));
    second->set_cullingMask(1 << layer);
    // One above the first camera's depth, so the second is tried first although it was added
    // later.
    second->set_depth(plain->get_depth() + 1.0f);
    AddKit<UICamera>(second->get_gameObject(), "UICamera");
    EXPECT_EQ(UICamera::eventCameras->Size(), 2);
    EXPECT_EQ(WidgetTools::CameraForLayer(layer).Get(), second.Get());
    // An inactive event camera leaves the list, and the next one down that sees the layer takes
    // over. With both inactive the list is empty.
    second->get_gameObject()->SetActive(false);
    EXPECT_EQ(WidgetTools::CameraForLayer(layer).Get(), plain.Get());
    plain->get_gameObject()->SetActive(false);
    EXPECT_EQ(UICamera::eventCameras->Size(), 0);
}

TEST_F(WidgetToolsScene, OrthographicSidesShiftHalfAPixelOnOddScreensAndTheBufferIsShared)
{
    // Odd width and even height, so the sides move in x and not in y: the top side stays at
    // exactly 1.
    SetScreen(1023, 768);
    Ref<Camera> camera = AddCamera(Object("Camera"));
    camera->set_orthographic(true);
    camera->set_orthographicSize(1.0f);
    OrvelEngine::Vector3* sides =
        WidgetTools::CameraEdgeMidpoints(camera, 0.0f, Ref<OrvelEngine::Transform>());
    // An orthographic size of 1 is half the view's height, so half its width is the aspect, 1023 /
    // 768, about 1.332.
    const float aspect = 1023.0f / 768.0f;
    EXPECT_FLOAT_EQ(sides[0].x, -aspect - 1.0f / 1023.0f);
    EXPECT_FLOAT_EQ(sides[1].y, 1.0f);
    EXPECT_FLOAT_EQ(sides[1].x, -1.0f / 1023.0f);
    // Copied by value, because sides points into the shared array that the next query fills again.
    const OrvelEngine::Vector3 left = sides[0];
    OrvelEngine::Vector3* corners =
        WidgetTools::CameraWorldCorners(camera, 0.0f, Ref<OrvelEngine::Transform>());
    EXPECT_EQ(corners, sides) << "one shared array";
    EXPECT_FLOAT_EQ(corners[0].x, -aspect) << "corners are not shifted";
    EXPECT_FLOAT_EQ(corners[2].y, 1.0f);
    EXPECT_NE(sides[0].x, left.x) << "the second query overwrote the first";

    // By default midway between the clip planes, and in another transform's space when given.
    camera->set_nearClipPlane(-10.0f);
    camera->set_farClipPlane(30.0f);
    Ref<GameObject> space = Object("Space");
    space->get_transform()->set_localPosition(OrvelEngine::Vector3{0.0f, 1.0f, 0.0f});
    sides = WidgetTools::CameraEdgeMidpoints(camera, space->get_transform());
    // Midway between -10 and 30 is 10.
    EXPECT_FLOAT_EQ(sides[1].z, 10.0f);
    EXPECT_FLOAT_EQ(sides[1].y, 0.0f) << "the top side, seen from one unit up";
}
} // namespace
