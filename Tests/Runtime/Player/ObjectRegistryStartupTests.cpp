/*
 * Takes the object model through one life, from class set-up to cleanup with three objects still
 * alive, in the order the start-up calls need.
 */
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Player/ObjectRegistryStartup.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"

TEST_F(FreshObjectRegistry, StartUpBuildsTheObjectModelAndShutdownDestroysWhatIsLeft)
{
    SetUpObjectClasses();
    EXPECT_TRUE(IsDerivedFromClassID(224, 2)) << "RectTransform is a Component";
    EXPECT_EQ(kForceRecreateCollider.messageIndex, 0);
    InitializeObjectClasses();
    // Registered between initialization and post-initialization; the dispatch table is looked at
    // after the latter.
    RegisterClassMessageHandler(
        20, kTransformChanged, [](Object*, int32_t, const MessageData&) {}, 0);
    PostInitializeObjectClasses();
    ASSERT_NE(GetMessageDispatchTable(), nullptr);
    EXPECT_TRUE(GetMessageDispatchTable()->IsSupported(20, kTransformChanged.messageIndex));

    int told = 0;
    // Adds 1 for a destroy event and 0 for another code, so three objects must give 3.
    auto count = [](void* user, Object*, int32_t code)
    { *static_cast<int*>(user) += code == kObjectWillDestroyEvent; };
    for (int i = 0; i < 3; ++i)
    {
        Object* object = Object::Produce(EditorExtension::kClassID, 0, kMemBaseObject, kCreationModeNormal);
        Object::AddEventListener(object, count, &told);
    }
    CleanupObjectClasses();
    EXPECT_EQ(told, 3);
    EXPECT_EQ(GetInstanceIDMap()->size(), 0u);
    EXPECT_EQ(GetMessageDispatchTable(), nullptr);
}
