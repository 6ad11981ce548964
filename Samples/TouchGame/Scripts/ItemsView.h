#pragma once

#include "Scripts/Game/Screens/ItemListView.h"
#include "Scripts/Game/Screens/ScreenView.h"

namespace TouchGameSample
{
// A row of the screens session's item list: a click on its button selects it.
class SampleRow : public TouchGame::ListItem
{
    CALVEX_CLASS(SampleRow, TouchGame::ListItem);

public:
    void OnViewCreated() override;
    void Clicked();
};

// The screens session's list view: once loaded it lists rows of its grid "Grid" from the template "Row";
// its removal is logged.
class ItemsView : public TouchGame::ScreenView
{
    CALVEX_CLASS(ItemsView, TouchGame::ScreenView);

public:
    calvex::Ref<TouchGame::ItemListView> list;

    void OnLoaded() override;
    void OnRemove() override;
};
} // namespace TouchGameSample
