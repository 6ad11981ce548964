#pragma once

#include "Tests/Scripts/WidgetKit/KitSceneFixture.h"

#include "Scripts/WidgetKit/Core/UIAtlas.h"

#include <cstdint>
#include <string>

// The scene fixture with atlases made in code: records added by name and
// size, and a material whose main texture has a given size (never drawn).
class AtlasFixture : public KitSceneFixture
{
protected:
    void SetUp() override;

    calvex::Ref<WidgetKit::UIAtlas> Atlas(const char* name);
    static calvex::Ref<WidgetKit::UISpriteData> AddRecord(const calvex::Ref<WidgetKit::UIAtlas>& atlas,
                                                          const char* name, int32_t width = 0,
                                                          int32_t height = 0);
    calvex::Ref<OrvelEngine::Material> MaterialOf(int32_t width, int32_t height);
    static calvex::Ref<calvex::String> Text(const char* text);
    static std::string Utf8(const calvex::Ref<calvex::String>& text);
};
