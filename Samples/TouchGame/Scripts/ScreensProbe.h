#pragma once

#include "ItemsView.h"
#include "Scripts/EngineAPI/EngineAPI.h"
#include "Scripts/Game/Screens/ViewManager.h"

#include <string>

namespace TouchGameSample
{
// Drives the screen framework of the "TouchGameScreens" bundle at fixed frames and logs what follows, one
// "screens: " line a fact (Samples/check-touchgame.sh compares them with expected-screens.txt): the items
// view made, shown with its rows, a row tapped and removed, hidden, revived and removed; a delayed toast;
// a clip view and group hides; lookups across the visible views, one parked off screen. Its frames are
// counted in Update, which runs after the view manager's host; what the frame made of the views is
// logged in LateUpdate. From frame 200 the tools probe goes on, and quits.
class ScreensProbe : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(ScreensProbe, OrvelEngine::MonoBehaviour);

    template <class T> using Ref = calvex::Ref<T>;

public:
    Ref<ItemsView> items;
    Ref<TouchGame::ScreenView> toast;
    Ref<TouchGame::ScreenView> clip;

    void Update();
    void LateUpdate();

private:
    static void Log(const std::string& line);
    static void OnSelection(Ref<TouchGame::ListItem> item);
    Ref<ItemsView> ListedView(const char* path, int32_t rows, int32_t visible);
    void LogRows();
    void CreateItems();
    void TapRow();
    void RemoveSelection();
    void Revive();
    void FindAcrossViews();

    int32_t m_Frame = 0;
    float m_ToastShownAt = 0.0f;
    int32_t m_ItemsState = -1;
    int32_t m_ClipState = -1;
    bool m_ToastActive = false;
};
} // namespace TouchGameSample
