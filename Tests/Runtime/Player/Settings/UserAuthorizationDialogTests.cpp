/*
 * Checks the hidden game object kept for the user authorization dialog while it is wanted.
 * `UpdateUserAuthorizationDialog` compares the record's `wanted` flag with the object its
 * `instanceID` leads to, and creates or destroys to make them agree. The tests change the flag or
 * destroy the object, call the update again and look the object up by ID. Creating a game object
 * needs the registered classes and the message table, which the fixture sets up in that order.
 */
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/Player/Settings/UserAuthorizationDialog.h"
#include "Runtime/Scene/Transform.h"
#include "Runtime/Startup/IncludedClasses.h"

namespace
{
class UserAuthorizationDialogTest : public FreshObjectRegistry
{
protected:
    void SetUp() override
    {
        FreshObjectRegistry::SetUp();
        // The order matters: classes are registered, the registry is built from them, their
        // initializers run, and the message table comes last because it is built over the finished
        // classes.
        RegisterIncludedClasses();
        Object::SetUpClassRegistry();
        Object::CallClassInitializers();
        CreateMessageDispatchTable();
        BuildMessageDispatchTable();
    }
    void TearDown() override
    {
        dynamic_array<Object*> objects(kMemTempAlloc);
        // The objects are collected into a list before the first one is destroyed, so the search
        // does not run over a set that is changing. This also clears whatever a failed test left
        // behind.
        Object::FindObjectsOfType(Object::kClassID, objects, false);
        for (Object* object : objects)
            DestroyObjectInstance(object);
        FreshObjectRegistry::TearDown();
    }
};

TEST_F(UserAuthorizationDialogTest, HiddenObjectLivesWhileTheDialogIsWanted)
{
    UserAuthorizationDialogRecord record;
    EXPECT_EQ(UpdateUserAuthorizationDialog(record), nullptr);
    EXPECT_EQ(record.instanceID, 0) << "nothing is made while the dialog is not wanted";

    record.wanted = true;
    {
        // The inner scope ends the capture after this one update, so the count of 1 belongs to
        // this call.
        PrintedLogCapture log;
        EXPECT_EQ(UpdateUserAuthorizationDialog(record), nullptr) << "no script component in this build";
        EXPECT_EQ(
            log.Count(
                "Can't add component because the component 'UserAuthorizationDialog' can't be produced."),
            1);
    }
    // The update returned null because the component could not be made, yet the game object
    // exists. The record's ID, not the return value, is the way to it.
    auto* gameObject = static_cast<Orvel::GameObject*>(Find(record.instanceID));
    ASSERT_NE(gameObject, nullptr);
    EXPECT_STREQ(gameObject->GetName(), "");
    EXPECT_EQ(gameObject->GetHideFlags(), 1u);
    ASSERT_NE(gameObject->GetTransform(), nullptr);
    EXPECT_EQ(gameObject->GetTransform()->GetHideFlags(), 1u);
    // Kept as a number because the transform's pointer must not be used once the object is
    // destroyed.
    const int32_t transformID = gameObject->GetTransform()->GetInstanceID();

    const int32_t first = record.instanceID;
    UpdateUserAuthorizationDialog(record);
    EXPECT_EQ(record.instanceID, first) << "an existing object is kept";

    record.wanted = false;
    EXPECT_EQ(UpdateUserAuthorizationDialog(record), nullptr);
    EXPECT_EQ(Find(first), nullptr);
    EXPECT_EQ(Find(transformID), nullptr) << "its components go with it";
}

TEST_F(UserAuthorizationDialogTest, ObjectDestroyedElsewhereIsMadeAgain)
{
    // A reference to the shared record, not a copy, so what this test leaves in it would be seen
    // by later code.
    UserAuthorizationDialogRecord& record = GetUserAuthorizationDialogRecord();
    record.wanted = true;
    PrintedLogCapture log;
    UpdateUserAuthorizationDialog(record);
    const int32_t first = record.instanceID;
    Object* gameObject = Find(first);
    ASSERT_NE(gameObject, nullptr);
    Object* transform = static_cast<Orvel::GameObject*>(gameObject)->GetTransform();
    // Destroyed behind the update's back: the record still holds the old ID and still wants the
    // dialog. The next update has to notice that the ID leads nowhere and make an object with a
    // new one.
    DestroyObjectInstance(transform);
    DestroyObjectInstance(gameObject);
    UpdateUserAuthorizationDialog(record);
    EXPECT_NE(record.instanceID, first);
    EXPECT_NE(Find(record.instanceID), nullptr);
    // Puts the shared record back to its defaults; otherwise it would keep `wanted` set and an ID
    // that `TearDown` makes stale.
    record = UserAuthorizationDialogRecord();
}
} // namespace
