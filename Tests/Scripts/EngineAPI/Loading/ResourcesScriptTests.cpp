/*
 * Loads assets through the script Resources calls and compares the answers with the script objects
 * of the native assets that the fixture registered. ResourcesScript puts its own resource manager
 * into the global manager table, while S and TypeOf make the managed strings and type objects the
 * calls take. Comparing by pointer relies on GetOrCreateScriptingObject giving one script object
 * per native object.
 */
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Player/Settings/ResourceManager.h"
#include "Scripts/EngineAPI/Loading/AssetBundle.h"
#include "Scripts/EngineAPI/Loading/Resources.h"
#include "Scripts/EngineAPI/Loading/TextAsset.h"
#include "Scripts/EngineAPI/Rendering/Camera.h"

namespace
{
using OrvelEngine::Resources;

calvex::Ref<calvex::String> S(const char* text)
{
    return calvex::NewString(std::string_view(text));
}

// Goes from the C++ class to its runtime class and on to the managed type object, the counterpart
// of typeof in a script.
template <class T> calvex::Ref<calvex::MObject> TypeOf()
{
    return calvex::Ref<calvex::MObject>(calvex::TypeObjectOf(calvex::ClassOf<T>()));
}

// A resource manager holding a game object with a transform under
// "things/hero" and a text asset under "things/notes".
class ResourcesScript : public ScriptFixture
{
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        m_Resources = static_cast<ResourceManager*>(Object::RegisterWithNewInstanceID(
            ProduceObject<ResourceManager>(kMemBaseObject, kCreationModeNormal)));
        // The script calls find the manager through this slot, so it has to be filled before a
        // test calls Load.
        GetManagerTable().SetManager(kResourceManagerSlot, m_Resources);
        m_Hero = MakeObject("Hero");
        m_Notes = static_cast<::TextAsset*>(Object::RegisterWithNewInstanceID(
            ProduceObject<::TextAsset>(kMemBaseObject, kCreationModeNormal)));
        m_Notes->AssignText("remember");
        // The entries refer to the assets by instance ID, so both assets must be registered before
        // they are added.
        m_Resources->AddResource("things/hero", PPtr<Object>(m_Hero->GetInstanceID()));
        m_Resources->AddResource("things/notes", PPtr<Object>(m_Notes->GetInstanceID()));
    }
    void TearDown() override
    {
        // The slot is emptied before the base teardown, so that nothing running there reaches this
        // manager through the table.
        GetManagerTable().SetManager(kResourceManagerSlot, nullptr);
        ScriptFixture::TearDown();
    }

    ResourceManager* m_Resources = nullptr;
    Orvel::GameObject* m_Hero = nullptr;
    ::TextAsset* m_Notes = nullptr;
};

TEST_F(ResourcesScript, APathGivesItsAssetOrTheGameObjectsComponentOfTheType)
{
    ScriptingObjectPtr hero = GetOrCreateScriptingObject(m_Hero);
    // "Things\\HERO" has to be matched as "things/hero", the form in which the entry was added.
    EXPECT_EQ(Resources::Load(S("Things\\HERO")).Get(), hero) << "case and backslashes do not matter";
    // The entry is a game object, not a Transform, so a typed load goes on to look for a component
    // of that type on it.
    EXPECT_EQ(Resources::Load(S("things/hero"), TypeOf<OrvelEngine::Transform>()).Get(),
              GetOrCreateScriptingObject(m_Hero->GetTransform()))
        << "a component the game object carries";
    EXPECT_TRUE(Resources::Load(S("things/hero"), TypeOf<OrvelEngine::Camera>()).IsNull())
        << "a component it lacks";
    EXPECT_TRUE(Resources::Load(S("things/none")).IsNull());

    calvex::Ref<OrvelEngine::TextAsset> notes = Resources::Load<OrvelEngine::TextAsset>(S("things/notes"));
    ASSERT_FALSE(notes.IsNull());
    EXPECT_EQ(notes->get_text()->ToUtf8(), "remember");
    EXPECT_TRUE(Resources::Load<OrvelEngine::TextAsset>(S("things/hero")).IsNull())
        << "the game object is no text asset and has no such component";
    // An explicit null type raises instead of falling back to the untyped load; "(null)" is
    // literally part of the message.
    EXPECT_EQ(Raised([] { Resources::Load(S("things/hero"), nullptr); }),
              "System.NullReferenceException: (null)");
}

TEST_F(ResourcesScript, EveryLoadedObjectOfATypeIsFoundAndCastArraysKeepTheirElements)
{
    // m_Notes is the one text asset expected to be loaded, so another one made by the fixture or
    // left behind by a test would break the length check below.
    calvex::Ref<calvex::ArrayBase> found = Resources::FindObjectsOfTypeAll(TypeOf<OrvelEngine::TextAsset>());
    ASSERT_FALSE(found.IsNull());
    auto cast = Resources::CastObjectArray<OrvelEngine::TextAsset>(found);
    ASSERT_EQ(cast->Length(), 1u);
    EXPECT_EQ((*cast)[0].Get(), GetOrCreateScriptingObject(m_Notes));
    // A null array comes back as null and does not raise.
    EXPECT_TRUE(Resources::CastObjectArray<OrvelEngine::TextAsset>(nullptr).IsNull());

    calvex::Ref<calvex::ArrayBase> transforms =
        Resources::FindObjectsOfTypeAll(TypeOf<OrvelEngine::Transform>());
    // rfind with position 0 answers 0 only when the text starts with the given name, so the rest
    // of the message is left open.
    EXPECT_EQ(Raised([&] { Resources::CastObjectArray<OrvelEngine::TextAsset>(transforms); })
                  .rfind("System.InvalidCastException", 0),
              0u);
}
TEST_F(ResourcesScript, RequestsAnswerWithWhatTheirFieldsName)
{
    // No load operation stands behind this request. get_asset finds the asset from the path and
    // type fields alone, again ending at the component rather than the game object.
    auto resource = calvex::New<OrvelEngine::ResourceRequest>();
    resource->m_Path = S("things/hero");
    resource->m_Type = TypeOf<OrvelEngine::Transform>();
    EXPECT_EQ(resource->get_asset().Get(), GetOrCreateScriptingObject(m_Hero->GetTransform()));

    // With only a path and a type set, both getters of a bundle request raise, and the message
    // after the colon is empty.
    auto bundle = calvex::New<OrvelEngine::AssetBundleRequest>();
    bundle->m_Path = S("anything");
    bundle->m_Type = TypeOf<OrvelEngine::Object>();
    EXPECT_EQ(Raised([&] { bundle->get_asset(); }), "System.NullReferenceException: ");
    EXPECT_EQ(Raised([&] { bundle->get_allAssets(); }), "System.NullReferenceException: ");
}
} // namespace
