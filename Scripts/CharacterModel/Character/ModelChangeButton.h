#pragma once

#include "Platform/Calvex/Calvex.h"
#include "Scripts/EngineAPI/Core/MonoBehaviour.h"

#include <cstdint>

// A square on-screen button (the object's GUITexture, a fourteenth of the
// screen's height wide) that switches the model manager to its next
// character: on a touch that begins on it on iPhone and Android, on a
// pointer press elsewhere. Main thread only.
namespace Puppet
{
class ModelChangeButton : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(ModelChangeButton, OrvelEngine::MonoBehaviour);

public:
    static constexpr int32_t kIPhonePlatform = 8;
    static constexpr int32_t kAndroidPlatform = 11;

    void Ctor();
    void Start();
    void Update();
    void OnMouseDown();
};
} // namespace Puppet
