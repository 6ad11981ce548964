#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"
#include "Scripts/WidgetKit/Core/UIFont.h"
#include "Scripts/WidgetKit/Core/UILabel.h"
#include "Scripts/WidgetKit/Core/UIPanel.h"
#include "Scripts/WidgetKit/Core/UISprite.h"
#include "Scripts/WidgetKit/Core/UITexture.h"
#include "Scripts/WidgetKit/Core/UIWidget.h"

#include <cstdint>

namespace Widgets
{
// With pictureScene set it only holds the picture screen for its frames
// (Samples/check-widgets.sh checks frames 2 and 40), logging its draw calls
// at the second; it adds a batch panel of three texture widgets (textures A,
// B, A) whose middle one it disables at frame 10, and a lone widget whose
// texture it swaps at frame 30, logging the calls after each; then it loads
// the layout
// scene. There it lays out widgets and labels under the scene's root ("UI Root": a root,
// a panel and an orthographic camera of size 1) as it wakes, and logs at the second frame,
// once anchors, sizes and panels have settled, one "probe: " line per fact
// (Samples/Widgets/expected-*.txt); then it loads the menu scene, whose
// EventLog loads the second scene. There,
// with secondScene set, it builds a UI from nothing, logs its parts at its
// second frame and quits.
class LayoutProbe : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(LayoutProbe, OrvelEngine::MonoBehaviour);

    template <class T> using Ref = calvex::Ref<T>;
    using GameObject = OrvelEngine::GameObject;
    using UIWidget = WidgetKit::UIWidget;
    using UIPanel = WidgetKit::UIPanel;

public:
    bool pictureScene;                  // set in the scene: the picture screen, held for its frames
    bool secondScene;                   // set in the scene: the one that builds a UI from nothing
    Ref<UIWidget> frame;                // the scene's widget tied to the camera's edges
    Ref<OrvelEngine::Texture> textureA; // the picture screen's batch textures
    Ref<OrvelEngine::Texture> textureB;
    Ref<WidgetKit::UIFont> labelFont; // the layout scene's bitmap font, for the labels it lays out

    void Ctor();
    void Awake();
    void Update();

private:
    void BuildLayout();
    void LogLayout();
    void LogSizes();
    void LogPanels();
    void LogDepths();
    void BuildLabels();
    void LogLabels();
    void LogCreatedUI();
    void LogPictureDrawCalls();
    void BuildBatches();
    void UpdatePictures();
    void LogCoin();
    void OnClipMoved(Ref<UIPanel> panel);

    Ref<GameObject> m_Root;           // the scene's "UI Root"
    Ref<UIPanel> m_CreatedUI;         // the second scene's panel, made by the kit
    int32_t m_Frames;                 // updates so far
    int32_t m_ClipMoves;              // clip-move notifications seen
    Ref<UIPanel> m_Batch;             // the picture screen's panel of W1, W2, W3
    Ref<WidgetKit::UITexture> m_W2;   // the one disabled
    Ref<WidgetKit::UITexture> m_Lone; // alone in a panel of its own
    Ref<WidgetKit::UIDrawCall> m_LoneCall;
    Ref<WidgetKit::UISprite> m_Coin; // the animated atlas sprite
    Ref<calvex::String> m_CoinName;  // the name it showed the frame before
};
} // namespace Widgets
