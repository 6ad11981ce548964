#pragma once

#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Scripts/CharacterModel/CharacterModelAssembly.h"
#include "Scripts/CharacterModel/CharacterTexts.h"
#include "Scripts/EngineAPI/Core/GameObject.h"
#include "Scripts/Game/GameSound.h"
#include "Scripts/Game/GameTexts.h"
#include "Scripts/Game/TextTable.h"
#include "Scripts/Game/TouchGameAssembly.h"

// The game's library over the character library, which the game's services implement (the widget kit
// below both is the fixtures' own); each is loaded once in the process.
inline void LoadTouchGameAssembly()
{
    if (calvex::FindImage(Puppet::kAssemblyFileName) == nullptr)
        calvex::LoadAssembly(Puppet::GetCharacterModelAssemblyEntry());
    if (calvex::FindImage(TouchGame::kAssemblyFileName) == nullptr)
        calvex::LoadAssembly(TouchGame::GetTouchGameAssemblyEntry());
}

// The game's persistent objects (the music holder, the text table) outlive a scene by design; a test that
// made them destroys them and forgets them, so the next test's scene starts without them.
inline void DestroyPersistentGameObjects()
{
    for (OrvelEngine::MonoBehaviour* held :
         {static_cast<OrvelEngine::MonoBehaviour*>(TouchGame::GameSound::instance.Get()),
          static_cast<OrvelEngine::MonoBehaviour*>(TouchGame::TextTable::instance.Get())})
        if (OrvelEngine::Object::Exists(calvex::Ref<OrvelEngine::Object>(held)))
            OrvelEngine::Object::DestroyImmediate(
                calvex::Ref<OrvelEngine::Object>(held->get_gameObject().Get()));
    TouchGame::GameSound::instance = calvex::Ref<TouchGame::GameSound>();
    TouchGame::GameSound::musicSource = calvex::Ref<OrvelEngine::AudioSource>();
    TouchGame::TextTable::instance = calvex::Ref<TouchGame::TextTable>();
    GetRuntimeSceneManager().ClearDontDestroyOnLoad();
}
