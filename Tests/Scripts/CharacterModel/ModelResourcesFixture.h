#pragma once

#include "Tests/Scripts/CharacterModel/CharacterModelFixture.h"

#include "Scripts/EngineAPI/Audio/AudioClip.h"
#include "Scripts/EngineAPI/Rendering/Texture2D.h"

#include <string>
#include <string_view>

class GameManager;
class ResourceManager;

// The character library over a resource manager of its own, to which a test
// adds text assets, textures and audio clips under resource paths; the
// previous manager and the framework's switches come back at the end.
class ModelResourcesFixture : public CharacterModelFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    void AddText(const char* path, std::string_view bytes);
    calvex::Ref<OrvelEngine::Texture2D> AddTexture(const char* path);
    calvex::Ref<OrvelEngine::AudioClip> AddClip(const char* path);

    static calvex::Ref<calvex::String> S(std::string_view text) { return calvex::NewString(text); }
    static std::string Utf8(const calvex::Ref<calvex::String>& text)
    {
        return text.IsNull() ? "<null>" : text->ToUtf8();
    }

private:
    ResourceManager* m_Resources = nullptr;
    GameManager* m_PreviousResources = nullptr;
    bool m_LogWasEnabled = false;
};
