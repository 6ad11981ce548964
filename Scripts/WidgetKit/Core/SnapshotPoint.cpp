/*
 * Publishes the camera settings to reflection by name, gives them their defaults on construction,
 * and makes sure at start that the object carries the snapshot tag.
 */
#include "Scripts/WidgetKit/Core/SnapshotPoint.h"

#include "Scripts/WidgetKit/Core/KitTexts.h"

namespace WidgetKit
{
void SnapshotPoint::Reflect(calvex::ClassBuilder<SnapshotPoint>& r)
{
    using calvex::FA::Public;
    r.Field("orthographic", &SnapshotPoint::orthographic, Public);
    r.Field("nearClip", &SnapshotPoint::nearClip, Public);
    r.Field("farClip", &SnapshotPoint::farClip, Public);
    r.Field("fieldOfView", &SnapshotPoint::fieldOfView, Public);
    r.Field("orthographicSize", &SnapshotPoint::orthographicSize, Public);
    r.Method(".ctor", &SnapshotPoint::Ctor);
    r.Method<&SnapshotPoint::Start>("Start");
}

void SnapshotPoint::Ctor()
{
    orthographic = true;
    nearClip = -100.0f;
    farClip = 100.0f;
    fieldOfView = 35;
    orthographicSize = 30.0f;
    OrvelEngine::MonoBehaviour::Ctor();
}

void SnapshotPoint::Start()
{
    calvex::Ref<calvex::String> tag = calvex::NewString(std::string_view(kSnapshotTag));
    // The tag is written only when its text differs, so an object that already carries it is left
    // alone.
    if (get_tag()->View() != tag->View())
        set_tag(tag);
}
} // namespace WidgetKit
