/*
 * Adds a snapshot point to an object and checks its default camera values before a frame runs. One
 * frame later, the object itself must carry the snapshot tag.
 */
#include "Tests/Scripts/WidgetKit/KitSceneFixture.h"

#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/SnapshotPoint.h"

namespace
{
using calvex::Ref;
using SnapshotPointStart = KitSceneFixture;

TEST_F(SnapshotPointStart, ASnapshotPointTagsItsObjectAndKeepsItsCameraSettings)
{
    Ref<OrvelEngine::GameObject> object = Object("Thumbnail");
    Ref<WidgetKit::SnapshotPoint> point = AddKit<WidgetKit::SnapshotPoint>(object, "SnapshotPoint");
    EXPECT_TRUE(point->orthographic);
    EXPECT_EQ(point->fieldOfView, 35);
    EXPECT_EQ(point->orthographicSize, 30.0f);
    RunFrame();
    EXPECT_EQ(object->get_tag()->ToUtf8(), WidgetKit::kSnapshotTag);
}
} // namespace
