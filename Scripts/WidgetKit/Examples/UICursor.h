#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"
#include "Scripts/EngineAPI/Rendering/Camera.h"

namespace WidgetKit
{
class UIAtlas;
class UISprite;

// The one cursor of the scene: a child sprite that follows the pointer and shows the carried
// item's icon (Set) or the sprite it started with (Clear).
class UICursor : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(UICursor, OrvelEngine::MonoBehaviour);

public:
    calvex::Ref<OrvelEngine::Camera> uiCamera;
    calvex::Ref<OrvelEngine::Transform> cachedTransform;
    calvex::Ref<UISprite> sprite;
    calvex::Ref<UIAtlas> initialAtlas;
    calvex::Ref<calvex::String> initialSprite;

    static inline calvex::Ref<UICursor> instance;

    void Awake();
    void OnDestroy();
    void Start();
    void Update();

    static void Set(const calvex::Ref<UIAtlas>& atlas, const calvex::Ref<calvex::String>& spriteName);
    static void Clear();
};
} // namespace WidgetKit
