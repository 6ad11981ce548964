#pragma once

#include "Platform/Calvex/Calvex.h"
#include "Platform/Calvex/Enumerator.h"
#include "Scripts/CharacterModel/Character/CharacterModel.h"
#include "Scripts/EngineAPI/Audio/AudioSource.h"
#include "Scripts/EngineAPI/Core/MonoBehaviour.h"

#include <cstdint>

// The scene component that carries a character. At Start (with a model path)
// it makes the CharacterModel, registers with the ModelManager, loads the
// setting at the path and, for character 0 with the greeting pending, starts
// the first greeting (priority 3). OnEnable makes it the game's current
// character (stage flags cleared, season and day period recorded) and
// active; OnDisable makes it inactive. While active it updates and draws the
// model: from Update for a queued model (render mode 1), from OnRenderObject
// for one drawing at once (mode 0), updating only at the frame's first render
// message (Time.frameCount) and drawing at each, then the hit areas while
// ModelDebugFlags::DrawHitAreasEnabled. OnApplicationQuit removes the
// object's audio sources, so no voice outlives the game. Main thread only.
namespace Puppet
{
class CharacterModelComponent : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(CharacterModelComponent, OrvelEngine::MonoBehaviour);

public:
    using Text = calvex::Ref<calvex::String>;

    // Set in the scene.
    int32_t characterNumber;
    // Resource path of the model setting (folder and file name); empty: no model.
    Text modelPath;
    // Set in the scene; the manager compares it with its current index.
    int32_t managerIndex;
    calvex::Ref<CharacterModel> model;
    bool active;
    // Set in the scene.
    calvex::Ref<OrvelEngine::AudioSource> audioSource;
    // The frame whose first render message updated the model; -1 before.
    int32_t updatedFrame;

    void Ctor();
    void Start();
    void OnEnable();
    void OnDisable();
    void Update();
    void OnRenderObject();
    void OnApplicationQuit();

    calvex::Ref<CharacterModel> GetModel() const { return model; }
    void SetActive(bool value) { active = value; }
    bool IsActive() const { return active; }
    // After seconds, the delayed group's first motion at priority 3 and the idle timer reset.
    void StartDelayedMotion(float seconds);
    calvex::Enumerator DelayedMotion(float seconds);
};
} // namespace Puppet
