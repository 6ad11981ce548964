#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"

namespace WidgetKit
{
class UILabel;
class UISprite;
} // namespace WidgetKit

namespace TouchGame
{
// A picture of the information pop-up: its id and the sprite that shows it.
class InfoPictureEntry : public calvex::MObject
{
    CALVEX_CLASS(InfoPictureEntry, calvex::MObject);

public:
    calvex::Ref<calvex::String> id;
    calvex::Ref<calvex::String> spriteName;
};

// The scene's list of information pictures.
class InfoPictureCatalog : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(InfoPictureCatalog, OrvelEngine::MonoBehaviour);

public:
    calvex::Ref<calvex::List<calvex::Ref<InfoPictureEntry>>> entries;
};

// The information pop-up: the picture of an id and the text of a key. An id no entry has keeps the
// picture and shows the id itself as the text.
class InfoPopup : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(InfoPopup, OrvelEngine::MonoBehaviour);

public:
    calvex::Ref<WidgetKit::UISprite> picture;
    calvex::Ref<WidgetKit::UILabel> textLabel;
    calvex::Ref<InfoPictureCatalog> pictureCatalog;

    // Nothing without a picture catalogue.
    void Show(const calvex::Ref<calvex::String>& pictureId, const calvex::Ref<calvex::String>& textKey);
};
} // namespace TouchGame
