/*
 * Puts a new, empty resource manager in the engine's manager table for the length of a test and
 * fills it with text, texture and audio assets under chosen paths. The Add methods work on that
 * manager, so they can be called only after SetUp; TearDown puts back the previous manager and the
 * debug log flag.
 */
#include "Tests/Scripts/CharacterModel/ModelResourcesFixture.h"

#include "Scripts/CharacterModel/Character/ModelDebugFlags.h"
#include "Scripts/CharacterModel/Framework/ResourceLoader.h"

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Player/Settings/ResourceManager.h"

namespace
{
// Registering gives the object its instance ID, which the Add methods need to build the pointer
// they store.
template <class Native> Native* Produce()
{
    return static_cast<Native*>(
        Object::RegisterWithNewInstanceID(ProduceObject<Native>(kMemBaseObject, kCreationModeNormal)));
}
} // namespace

void ModelResourcesFixture::SetUp()
{
    CharacterModelFixture::SetUp();
    m_LogWasEnabled = Puppet::ModelDebugFlags::LogEnabled;
    m_PreviousResources = GetManagerTable().GetManager(kResourceManagerSlot);
    m_Resources = Produce<ResourceManager>();
    GetManagerTable().SetManager(kResourceManagerSlot, m_Resources);
}

void ModelResourcesFixture::TearDown()
{
    GetManagerTable().SetManager(kResourceManagerSlot, m_PreviousResources);
    Puppet::ModelDebugFlags::LogEnabled = m_LogWasEnabled;
    CharacterModelFixture::TearDown();
}

void ModelResourcesFixture::AddText(const char* path, std::string_view bytes)
{
    auto* asset = Produce<::TextAsset>();
    asset->AssignText(bytes);
    m_Resources->AddResource(path, PPtr<Object>(asset->GetInstanceID()));
}

calvex::Ref<OrvelEngine::Texture2D> ModelResourcesFixture::AddTexture(const char* path)
{
    Texture2D* texture = CreateTexture2DObject();
    // EXPECT rather than ASSERT, since gtest's fatal checks need a function that returns void.
    EXPECT_TRUE(texture->InitTexture(4, 4, kTexFormatRGBA32, 0));
    m_Resources->AddResource(path, PPtr<Object>(texture->GetInstanceID()));
    // Returns the script object that belongs to the native texture, for comparing with what a load
    // gives.
    return calvex::Ref<OrvelEngine::Texture2D>(
        static_cast<OrvelEngine::Texture2D*>(GetOrCreateScriptingObject(texture)));
}

calvex::Ref<OrvelEngine::AudioClip> ModelResourcesFixture::AddClip(const char* path)
{
    auto* clip = static_cast<::AudioClip*>(
        Object::Produce(::AudioClip::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    Object::RegisterWithNewInstanceID(clip);
    m_Resources->AddResource(path, PPtr<Object>(clip->GetInstanceID()));
    return calvex::Ref<OrvelEngine::AudioClip>(
        static_cast<OrvelEngine::AudioClip*>(GetOrCreateScriptingObject(clip)));
}
