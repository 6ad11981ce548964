/*
 * Drives the script-facing engine classes against real scene objects and compares both sides: a
 * value set through a wrapper is read from the native object, and the reverse. The tests build
 * native objects with the fixture, reach their wrappers through Wrap or ScriptOf, and check
 * failures as the text that Raised returns for a call. Wrappers here often outlive their native
 * objects, and the calls that need the native side must then raise. The input manager slot and the
 * screenshot request live outside the scene, so the tests that touch them leave them cleared.
 */
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include "Runtime/Input/InputManager.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Player/ScreenshotCapture.h"
#include "Runtime/Scene/DestroyObject.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Scripts/EngineAPI/Core/Debug.h"
#include "Scripts/EngineAPI/Core/DebugLogHandler.h"
#include "Scripts/EngineAPI/Core/Time.h"
#include "Scripts/EngineAPI/Input/Input.h"
#include "Scripts/EngineAPI/Platform/Application.h"
#include "Scripts/EngineAPI/Rendering/RenderTexture.h"
#include "Scripts/EngineAPI/Rendering/Renderer.h"
#include "Tests/Runtime/Core/Memory/ConsoleCapture.h"

#include <functional>

namespace
{
using calvex::MObject;
using calvex::Ref;
using OrvelEngine::Quaternion;
using OrvelEngine::Vector3;

// The pointer must not be null, because string_view measures it up to its terminator. Tests that
// need a null script string pass nullptr or an empty Ref instead.
Ref<calvex::String> Text(const char* text)
{
    return calvex::NewString(std::string_view(text));
}

// The engine API's calls on real engine objects of a scene.
class EngineAPIBindings : public ScriptFixture
{
protected:
    // The cast is unchecked, so T has to be the native object's own wrapper class or a base of it,
    // as in Wrap<OrvelEngine::Object> on a game object. Asking again for the same native object
    // gives the same wrapper, which the identity comparisons below rely on.
    template <class T> static Ref<T> Wrap(Object* native)
    {
        return Ref<T>(static_cast<T*>(GetOrCreateScriptingObject(native)));
    }
    // A behaviour already owns its script instance, so this takes that one and creates nothing.
    // The cast is unchecked here too, and T may be a base such as MonoBehaviour when the script
    // class itself doesn't matter.
    template <class T> static Ref<T> ScriptOf(MonoBehaviour* behaviour)
    {
        return Ref<T>(static_cast<T*>(behaviour->GetInstance()));
    }

    // Drops the exception type: "System.ArgumentException: Index out of bounds." becomes "Index
    // out of bounds.". For "<nothing raised>" the search fails, and npos + 2 wraps round to 1, so
    // the result is "nothing raised>", which still differs from the expected messages and fails
    // the comparison.
    static std::string MessageOf(const std::string& raised) { return raised.substr(raised.find(": ") + 2); }
};

// Compares component by component, so the sign counts: q and -q are the same rotation but would
// not both pass.
void ExpectNear(const Quaternion& q, float x, float y, float z, float w)
{
    EXPECT_NEAR(q.x, x, 1e-6f);
    EXPECT_NEAR(q.y, y, 1e-6f);
    EXPECT_NEAR(q.z, z, 1e-6f);
    EXPECT_NEAR(q.w, w, 1e-6f);
}

// A member registered neither as a field nor as native is invisible to the
// collector and to serialization: the engine's own classes leave none.
TEST_F(EngineAPIBindings, EveryByteOfTheEngineClassesIsAFieldOrANativeMember)
{
    const calvex::Image* image = calvex::FindImage("OrvelEngine.dll");
    ASSERT_NE(image, nullptr);
    // A lower bound on the class count, since the loop below would pass without checking anything
    // if the image had an empty class list.
    EXPECT_GT(image->classes.size(), 50u);
    // ADD_FAILURE records and carries on, so one run lists the gaps of all classes instead of
    // stopping at the first.
    for (const calvex::ClassInfo* klass : image->classes)
        for (const calvex::ByteRange& gap : klass->uncoveredBytes)
            ADD_FAILURE() << calvex::FullNameOf(klass) << ": " << gap.size << " bytes at offset "
                          << gap.offset;
}

// Each property is written on one side and read on the other where both are reachable, so a
// wrapper that merely remembered its own values would fail.
TEST_F(EngineAPIBindings, ValuesRoundTripThroughTheNativeObjects)
{
    Orvel::GameObject* crate = MakeObject("Crate");
    Ref<OrvelEngine::GameObject> gameObject = Wrap<OrvelEngine::GameObject>(crate);
    Ref<OrvelEngine::Transform> transform = gameObject->get_transform();
    ASSERT_TRUE(transform);
    // The script getter and the engine's lookup must agree on one wrapper per native object;
    // otherwise reference comparisons in scripts would tell a transform apart from itself.
    EXPECT_EQ(transform.Get(), GetOrCreateScriptingObject(crate->GetTransform()));

    // These three numbers are exact in binary floating point, so the trip through the native
    // object can be compared with == and needs no tolerance.
    transform->set_localPosition(Vector3{1.5f, -2.0f, 3.25f});
    const Vector3 position = transform->get_localPosition();
    EXPECT_EQ(crate->GetTransform()->GetLocalPosition(), Vector3f(1.5f, -2.0f, 3.25f));
    EXPECT_EQ((std::array{position.x, position.y, position.z}), (std::array{1.5f, -2.0f, 3.25f}));

    // A turn of 90 degrees about y has a half angle of 45 degrees, so y and w are both 0.7071068.
    // Multiplying it by itself gives 180 degrees: y = 2 * 0.7071068 * 0.7071068 = 1 and w = 0.5 -
    // 0.5 = 0.
    const Quaternion quarterTurn = Quaternion::FromEulerDegrees(0.0f, 90.0f, 0.0f);
    ExpectNear(quarterTurn, 0.0f, 0.7071068f, 0.0f, 0.7071068f);
    transform->set_localRotation(Quaternion::Multiply(quarterTurn, quarterTurn));
    ExpectNear(transform->get_localRotation(), 0.0f, 1.0f, 0.0f, 0.0f);
    EXPECT_NEAR(crate->GetTransform()->GetLocalRotation().y, 1.0f, 1e-6f);

    EXPECT_EQ(gameObject->get_name()->ToUtf8(), "Crate");
    // The name ends in a three-byte UTF-8 character, so the conversion to a script string and back
    // is tested beyond ASCII.
    gameObject->set_name(Text("Box \xe2\x98\x83"));
    EXPECT_STREQ(crate->GetName(), "Box \xe2\x98\x83");
    transform->set_name(nullptr);
    EXPECT_STREQ(crate->GetName(), "") << "a null string reaches the body as an empty one";

    // The script joins the same object, so that the component lookups below have both a built-in
    // component and a script class to find.
    MonoBehaviour* native = AddScript(*crate, MakeScript("Invoker"));
    Ref<OrvelEngine::MonoBehaviour> script = ScriptOf<OrvelEngine::MonoBehaviour>(native);
    EXPECT_TRUE(script->get_enabled());
    EXPECT_TRUE(script->get_isActiveAndEnabled());
    script->set_enabled(false);
    EXPECT_FALSE(native->GetEnabled());
    EXPECT_FALSE(script->get_enabled());
    EXPECT_FALSE(script->get_isActiveAndEnabled()) << "a disabled behaviour leaves the update managers";

    EXPECT_EQ(script->get_gameObject().Get(), gameObject.Get());
    EXPECT_EQ(script->GetComponent<OrvelEngine::Transform>().Get(), transform.Get());
    EXPECT_EQ(gameObject->GetComponent<ScriptCoreTests::Invoker>().Get(), script.Get());
    EXPECT_TRUE(gameObject->GetComponent<ScriptCoreTests::Thrower>().IsNull())
        << "a missing component is null";
    // The overload that takes a type object at run time must find the same instance as the
    // template form.
    EXPECT_EQ(
        script->GetComponent(Ref<MObject>(calvex::TypeObjectOf(calvex::ClassOf<ScriptCoreTests::Invoker>())))
            .Get(),
        script.Get());
}

// Both objects start as roots, where local and world position are the same: the parent stands at x
// = 10 and the child at x = 12.
TEST_F(EngineAPIBindings, ParentsAndChildrenFollowTheHierarchy)
{
    Ref<OrvelEngine::Transform> parent = Wrap<OrvelEngine::GameObject>(MakeObject("Parent"))->get_transform();
    Ref<OrvelEngine::Transform> child = Wrap<OrvelEngine::GameObject>(MakeObject("Child"))->get_transform();
    parent->set_localPosition(Vector3{10.0f, 0.0f, 0.0f});
    child->set_localPosition(Vector3{12.0f, 0.0f, 0.0f});

    EXPECT_TRUE(child->get_parent().IsNull()) << "a root has no parent";
    // The world position stays at 12 under a parent at 10, so the local x becomes 12 - 10 = 2.
    child->set_parent(parent);
    EXPECT_EQ(child->get_parent().Get(), parent.Get());
    EXPECT_EQ(parent->get_childCount(), 1);
    EXPECT_EQ(parent->GetChild(0).Get(), child.Get());
    EXPECT_EQ(child->get_localPosition().x, 2.0f) << "the parent property keeps the world position";

    // Detaching with false leaves the local x at 2, which is now also the world x: the child has
    // moved from 12 to 2.
    child->SetParent(nullptr, false);
    EXPECT_TRUE(child->get_parent().IsNull());
    EXPECT_EQ(parent->get_childCount(), 0);
    EXPECT_EQ(child->get_localPosition().x, 2.0f) << "worldPositionStays false keeps the local values";
    // The default keeps the world x of 2 under the parent at 10, hence 2 - 10 = -8. Had the detach
    // above kept the world position, this would read 2.
    child->SetParent(parent);
    EXPECT_EQ(child->get_localPosition().x, -8.0f) << "SetParent keeps the world position by default";

    // With one child the only valid index is 0, so these are the nearest wrong values on either
    // side.
    for (int32_t index : {-1, 1})
        EXPECT_EQ(MessageOf(Raised([&] { parent->GetChild(index); })), "Transform child out of bounds")
            << index;
}

// All wrappers are taken while their native objects live. The natives are then destroyed, and each
// call must notice that before it touches them.
TEST_F(EngineAPIBindings, ADestroyedObjectsWrapperRaisesNullReferenceWhereTheNativeObjectIsNeeded)
{
    Orvel::GameObject* doomed = MakeObject("Doomed");
    Ref<OrvelEngine::GameObject> gameObject = Wrap<OrvelEngine::GameObject>(doomed);
    Ref<OrvelEngine::Transform> transform = gameObject->get_transform();
    Ref<OrvelEngine::MonoBehaviour> script =
        ScriptOf<OrvelEngine::MonoBehaviour>(AddScript(*doomed, MakeScript("Invoker")));
    std::string error;
    Ref<OrvelEngine::MeshFilter> filter =
        Wrap<OrvelEngine::MeshFilter>(AddComponentByName(*doomed, "MeshFilter", &error));
    Ref<OrvelEngine::Renderer> renderer =
        Wrap<OrvelEngine::Renderer>(AddComponentByName(*doomed, "MeshRenderer", &error));
    ASSERT_TRUE(filter && renderer) << error;
    // A mesh and a render texture are not components, so destroying the game object would not take
    // them along. They are destroyed on their own, through the native pointer held by the wrapper.
    Ref<OrvelEngine::Mesh> mesh = calvex::New<OrvelEngine::Mesh>();
    Ref<OrvelEngine::RenderTexture> texture = calvex::New<OrvelEngine::RenderTexture>(16, 16, 0, 0);
    DestroyObjectImmediate(GetCachedPtrFromScriptingObject(mesh.Get()), false);
    DestroyObjectImmediate(GetCachedPtrFromScriptingObject(texture.Get()), false);
    // This also destroys the transform, the script, the filter and the renderer, which is why
    // their wrappers are dead in the table below as well.
    DestroyObjectImmediate(doomed, false);

    // The Ref still refers to its wrapper; it tests false because the native object behind the
    // wrapper is gone.
    EXPECT_FALSE(gameObject) << "a destroyed object reads as null";
    // The name beside each call is printed on failure, since a lambda could not identify itself. A
    // new binding that needs its native object belongs in this table.
    const std::pair<const char*, std::function<void()>> calls[] = {
        {"get_name", [&] { gameObject->get_name(); }},
        {"set_name", [&] { gameObject->set_name(Text("x")); }},
        {"GameObject.get_transform", [&] { gameObject->get_transform(); }},
        {"GameObject.GetComponent", [&] { gameObject->GetComponent<OrvelEngine::Transform>(); }},
        {"GameObject.SendMessage", [&] { gameObject->SendMessage(Text("Tick")); }},
        {"Component.get_gameObject", [&] { transform->get_gameObject(); }},
        {"Component.SendMessageUpwards", [&] { transform->SendMessageUpwards(Text("Tick")); }},
        {"get_localPosition", [&] { transform->get_localPosition(); }},
        {"set_localRotation",
         [&] {
             transform->set_localRotation(Quaternion{0, 0, 0, 1});
         }},
        {"get_childCount", [&] { transform->get_childCount(); }},
        {"get_parent", [&] { transform->get_parent(); }},
        {"get_enabled", [&] { script->get_enabled(); }},
        {"Invoke", [&] { script->Invoke(Text("Tick"), 1.0f); }},
        {"CancelInvoke", [&] { script->CancelInvoke(); }},
        {"StartCoroutine", [&] { script->StartCoroutine(Text("Tick")); }},
        {"StopAllCoroutines", [&] { script->StopAllCoroutines(); }},
        {"CloneSingle",
         [&] { OrvelEngine::Object::CloneSingle(Ref<OrvelEngine::Object>(gameObject.Get())); }},
        {"Renderer.get_material", [&] { renderer->get_material(); }},
        {"Renderer.set_sharedMaterials",
         [&] { renderer->set_sharedMaterials(calvex::Array<Ref<OrvelEngine::Material>>::New(1)); }},
        {"MeshFilter.get_mesh", [&] { filter->get_mesh(); }},
        {"Mesh.CombineMeshes",
         [&] { mesh->CombineMeshes(calvex::Array<OrvelEngine::CombineInstance>::New(0), true, true); }},
        {"RenderTexture.get_width", [&] { texture->get_width(); }},
        {"RenderTexture.set_height", [&] { texture->set_height(8); }},
        {"RenderTexture.set_depth", [&] { texture->set_depth(24); }},
        {"RenderTexture.set_format", [&] { texture->set_format(0); }},
        {"RenderTexture.SetSRGBReadWrite", [&] { texture->SetSRGBReadWrite(true); }},
        {"RenderTexture.Create", [&] { texture->Create(); }},
        {"RenderTexture.DiscardContents", [&] { texture->DiscardContents(true, true); }},
    };
    // The whole text is compared, including the empty message after the colon, so another
    // exception type or a null-argument error would not pass.
    for (const auto& [name, call] : calls)
        EXPECT_EQ(Raised(call), "System.NullReferenceException: ") << name;

    // Destruction accepts what is already gone.
    EXPECT_EQ(Raised([&] { OrvelEngine::Object::Destroy(Ref<OrvelEngine::Object>(gameObject.Get())); }),
              "<nothing raised>");
    EXPECT_EQ(Raised([&] { OrvelEngine::Object::DestroyImmediate(Ref<OrvelEngine::Object>(script.Get())); }),
              "<nothing raised>");
}

TEST_F(EngineAPIBindings, AWrapperKeepsItsInstanceIDOnceDestroyedAndANeverBoundOneHasNone)
{
    Orvel::GameObject* doomed = MakeObject("Doomed");
    MonoBehaviour* behaviour = AddScript(*doomed, MakeScript("Invoker"));
    Ref<OrvelEngine::Object> gameObject = Wrap<OrvelEngine::Object>(doomed);
    Ref<OrvelEngine::Object> transform = Wrap<OrvelEngine::Object>(doomed->GetTransform());
    Ref<OrvelEngine::Object> script = ScriptOf<OrvelEngine::Object>(behaviour);
    // The IDs are copied here, before the destruction, because afterwards the native objects can't
    // be asked. The last entry was created from script without a native object, and its ID is 0.
    const std::pair<Ref<OrvelEngine::Object>, int32_t> wrappers[] = {
        {gameObject, doomed->GetInstanceID()},
        {transform, doomed->GetTransform()->GetInstanceID()},
        {script, behaviour->GetInstanceID()},
        {calvex::New<OrvelEngine::Object>(), 0},
    };
    DestroyObjectImmediate(doomed, false);
    for (const auto& [wrapper, instanceID] : wrappers)
    {
        SCOPED_TRACE(instanceID);
        EXPECT_EQ(wrapper->GetInstanceID(), instanceID);
        EXPECT_FALSE(wrapper) << "reads as destroyed";
        EXPECT_TRUE(wrapper == nullptr);
    }
    // Makes the table meaningful: if the first ID were 0 as well, a destroyed wrapper could not be
    // told from one that was never bound.
    EXPECT_NE(wrappers[0].second, 0);
    // Both wrappers compare equal to null and still unequal to each other, so equality with null
    // says nothing about two wrappers being the same.
    EXPECT_FALSE(wrappers[0].first == wrappers[1].first) << "destroyed wrappers still differ by their IDs";
}

TEST_F(EngineAPIBindings, RefusedArgumentsRaiseTheirExceptions)
{
    Orvel::GameObject* owner = MakeObject("Owner");
    Ref<OrvelEngine::MonoBehaviour> script =
        ScriptOf<OrvelEngine::MonoBehaviour>(AddScript(*owner, MakeScript("Invoker")));
    std::string error;
    Ref<OrvelEngine::Renderer> renderer =
        Wrap<OrvelEngine::Renderer>(AddComponentByName(*owner, "MeshRenderer", &error));
    ASSERT_TRUE(renderer) << error;
    // The targets are alive here and the arguments are wrong. A null argument gives the message
    // "(null)", while a destroyed target gives an empty one, so the two causes stay distinct. The
    // empty refs are typed because a bare nullptr would not say which StartCoroutine overload is
    // meant.
    const std::pair<std::function<void()>, const char*> cases[] = {
        {[] { OrvelEngine::Object::CloneSingle(nullptr); },
         "System.ArgumentException: The object to clone is null."},
        {[] { OrvelEngine::Input::GetTouch(0); }, "System.ArgumentException: Index out of bounds."},
        {[] { OrvelEngine::Input::GetTouch(-1); }, "System.ArgumentException: Index out of bounds."},
        {[&] { script->StartCoroutine(Ref<calvex::String>()); }, "System.NullReferenceException: (null)"},
        {[&] { script->StopCoroutine(Ref<OrvelEngine::Coroutine>()); },
         "System.NullReferenceException: (null)"},
        {[&] { script->StartCoroutine(calvex::Enumerator()); }, "System.NullReferenceException: (null)"},
        {[&] { script->get_gameObject()->GetComponent(nullptr); },
         "System.ArgumentException: Type cannot be null."},
        {[] { OrvelEngine::Application::RequestScreenshot(Ref<calvex::String>(), 1); },
         "System.ArgumentException: The screenshot path is null."},
        {[&] { renderer->set_sharedMaterials(nullptr); },
         "System.NullReferenceException: material array is null"},
    };
    for (const auto& [call, expected] : cases)
        EXPECT_EQ(Raised(call), expected);

    // Produced directly and not through MakeObject, so this transform has an instance ID but no
    // game object. Asking it for its transform raises, while asking for its game object gives
    // null.
    auto* detached = static_cast<Transform*>(
        Object::RegisterWithNewInstanceID(ProduceObject<Transform>(kMemBaseObject, kCreationModeNormal)));
    Ref<OrvelEngine::Transform> wrapper = Wrap<OrvelEngine::Transform>(detached);
    EXPECT_EQ(MessageOf(Raised([&] { wrapper->get_transform(); })),
              "The component is not attached to any game object!");
    EXPECT_TRUE(wrapper->get_gameObject().IsNull()) << "a detached component has no game object";
    // The limit is exclusive: 0.00001 itself is refused and 0.00002 is accepted below. The check
    // on IsInvoking in between shows that the refused call scheduled nothing.
    EXPECT_EQ(MessageOf(Raised([&] { script->InvokeRepeating(Text("Tick"), 0.0f, 0.00001f); })),
              "Invoke repeat rate has to be larger than 0.00001F)");
    EXPECT_FALSE(script->IsInvoking());
    script->InvokeRepeating(Text("Tick"), 0.0f, 0.00002f);
    EXPECT_TRUE(script->IsInvoking(Text("Tick")));
    // Only "Tick" was scheduled, so cancelling it by name must leave nothing pending at all.
    script->CancelInvoke(Text("Tick"));
    EXPECT_FALSE(script->IsInvoking());
}

TEST_F(EngineAPIBindings, ScriptLogEntriesCarryTheModeOfTheirTypeAndTheContextsInstanceID)
{
    using OrvelEngine::LogType;
    Ref<OrvelEngine::GameObject> context = Wrap<OrvelEngine::GameObject>(MakeObject("Context"));
    // Pairs of log type and expected mode. The values 7 and -1 lie outside the run from 0 to 4 and
    // get the same mode as type 1, so an unknown type is still logged.
    const std::pair<int32_t, uint32_t> modes[] = {{0, 0x4100u},  {1, 0x204000u}, {2, 0x4200u},   {3, 0x4400u},
                                                  {4, 0x24000u}, {7, 0x204000u}, {-1, 0x204000u}};
    for (const auto& [type, mode] : modes)
    {
        // Without this the entries of earlier rounds would pile up, and index 0 would keep showing
        // the first type.
        m_Log.clear();
        OrvelEngine::DebugLogHandler::Internal_Log(static_cast<LogType>(type), Text("entry"),
                                                   Ref<OrvelEngine::Object>(context.Get()));
        ASSERT_EQ(m_Log.size(), 1u) << type;
        EXPECT_EQ(m_Log[0].mode, mode) << type;
        EXPECT_EQ(m_Log[0].instanceID, context->GetInstanceID());
    }
    m_Log.clear();
    // A null message is logged as the word "Null", and a missing context gives the instance ID 0.
    OrvelEngine::Debug::Log(nullptr);
    OrvelEngine::Debug::LogError(Ref<MObject>(Text("broken")), Ref<OrvelEngine::Object>(context.Get()));
    ASSERT_EQ(m_Log.size(), 2u);
    EXPECT_EQ(m_Log[0].message, "Null");
    EXPECT_EQ(m_Log[0].instanceID, 0);
    EXPECT_EQ(m_Log[1].message, "broken");
    // The same mode as type 0 in the table above: LogError goes out under that type.
    EXPECT_EQ(m_Log[1].mode, 0x4100u);
}

TEST_F(EngineAPIBindings, TimeInputAndQuitReadAndWriteTheirManagers)
{
    // Frames have to run first, or the time compared below would still be zero on both sides and
    // prove little.
    for (int frame = 0; frame < 3; ++frame)
        RunFrame(0.25);
    EXPECT_EQ(OrvelEngine::Time::get_frameCount(), m_Time->GetFrameCount());
    EXPECT_EQ(OrvelEngine::Time::get_deltaTime(), m_Time->GetDeltaTime());
    // Scripts see the time as a float, so the manager's value is narrowed in the same way before
    // the exact comparison.
    EXPECT_EQ(OrvelEngine::Time::get_time(), static_cast<float>(m_Time->GetCurTime()));
    EXPECT_GT(OrvelEngine::Time::get_time(), 0.0f);

    auto* input = static_cast<InputManager*>(
        Object::RegisterWithNewInstanceID(ProduceObject<InputManager>(kMemBaseObject, kCreationModeNormal)));
    // The script calls find the input manager through this slot, so it must be filled before the
    // first Input call.
    GetManagerTable().SetManager(kInputManagerSlot, input);
    // An unknown axis reads as zero and raises nothing.
    EXPECT_EQ(OrvelEngine::Input::GetAxis(Text("No Such Axis")), 0.0f);
    EXPECT_EQ(OrvelEngine::Input::get_touchCount(), 0);
    EXPECT_FALSE(input->GetShouldQuit());
    // Quit only sets a flag on the manager, which is why the test itself can go on.
    OrvelEngine::Application::Quit();
    EXPECT_TRUE(input->GetShouldQuit());
    // The slot is emptied before the object is destroyed; in the other order the table would hold
    // a dangling pointer.
    GetManagerTable().SetManager(kInputManagerSlot, nullptr);
    DestroyObjectInstance(input);
}

TEST_F(EngineAPIBindings, AScreenshotRequestIsPendingUntilThePresentServesIt)
{
    EXPECT_FALSE(IsScreenshotRequested());
    // The call only records the request. No file appears until a capture runs, and here none is
    // written.
    OrvelEngine::Application::RequestScreenshot(Text("/tmp/never-written.png"), 2);
    EXPECT_TRUE(IsScreenshotRequested());
    // Has to exist before the capture runs, so that the failure message lands in it and can be
    // checked below.
    ConsoleCapture quiet; // no device here: the capture fails and says so
    CaptureRequestedScreenshot();
    EXPECT_FALSE(IsScreenshotRequested()) << "the request is cleared whatever came of it";
    EXPECT_NE(quiet.Text().find("Failed to capture screen shot"), std::string::npos) << quiet.Text();
}
} // namespace
