#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"
#include "Scripts/EngineAPI/Core/Transform.h"

#include <cstdint>

namespace WidgetKit
{
// The top of a widget hierarchy: decides how many virtual pixels tall the UI
// is and scales the hierarchy so that this height fills a camera of
// orthographic size 1 (2 world units). Either the height follows the screen
// within limits (PixelPerfect) or a design size is fitted to the screen's
// aspect (DesignSize; this build counts as a mobile one, so DesignSizeOnMobile
// acts as DesignSize). Enabled roots are listed for broadcasts into every UI.
class UIRoot : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(UIRoot, OrvelEngine::MonoBehaviour);

    enum class Scaling : int32_t
    {
        PixelPerfect = 0,
        DesignSize = 1,
        DesignSizeOnMobile = 2,
    };
    enum class Constraint : int32_t
    {
        ShowAll = 0,
        NoBorder = 1,
        MatchWidth = 2,
        MatchHeight = 3,
    };

    Scaling scalingStyle;
    int32_t designWidth;
    int32_t designHeight;
    int32_t heightMin;
    int32_t heightMax;
    bool matchWidth;
    bool matchHeight;
    bool scaleByDpi;
    bool shrinkInPortrait;
    calvex::Ref<OrvelEngine::Transform> cachedTransform;

    void Ctor();

    Constraint GetConstraint();
    Scaling GetActiveScaling();
    // The UI's height in virtual pixels for the current screen.
    int32_t GetActiveHeight();
    // Virtual pixels per screen pixel at a screen height (raised to 2).
    float GetPixelSizeAdjustment(int32_t screenHeight);
    // The same for the current screen's height.
    float GetScreenPixelAdjustment();
    // The adjustment of the nearest root on the object or above it; 1 without one.
    static float GetPixelSizeAdjustmentOf(const calvex::Ref<OrvelEngine::GameObject>& object);
    // Scales the hierarchy to 2 / active height; on a change, optionally tells
    // the hierarchy to update its anchors.
    void UpdateScale(bool updateAnchors);

    // Sends a message, receiver not required, to every enabled root's hierarchy.
    static void Broadcast(const calvex::Ref<calvex::String>& message);
    // The same with an argument; a null argument is logged and sends nothing.
    static void Broadcast(const calvex::Ref<calvex::String>& message,
                          const calvex::Ref<calvex::MObject>& argument);

    static int32_t RootCount();
    static calvex::Ref<UIRoot> RootAt(int32_t index);

    void Awake();
    void OnEnable();
    void OnDisable();
    void Start();
    void Update();

private:
    static calvex::List<calvex::Ref<UIRoot>>& AllRoots();

    static calvex::Ref<calvex::List<calvex::Ref<UIRoot>>> s_AllRoots;
};
} // namespace WidgetKit
