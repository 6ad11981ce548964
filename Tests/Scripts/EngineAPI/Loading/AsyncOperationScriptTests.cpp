/*
 * Checks that a script AsyncOperation passes its properties on to the native operation it points
 * to, and raises when it points to none. HeldOperation gives answers the test can set, and Handle
 * wraps it by hand, so no real load takes part. The script object owns the operation's only
 * reference, so the tests leave the release to its finaliser.
 */
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include "Platform/Calvex/Heap.h"
#include "Runtime/Loading/AsyncOperation.h"
#include "Scripts/EngineAPI/EngineAPI.h"

namespace
{
// An operation whose answers the test sets, standing in for a scene load.
class HeldOperation : public AsyncOperation
{
public:
    bool IsDone() override { return done; }
    float GetProgress() override { return 0.9f; }
    int32_t GetPriority() override { return priority; }
    void SetPriority(int32_t value) override { priority = value; }
    bool GetAllowSceneActivation() override { return allow; }
    void SetAllowSceneActivation(bool value) override { allow = value; }

    bool done = false;
    int32_t priority = 3;
    bool allow = true;
};

class AsyncOperationScript : public ScriptFixture
{
protected:
    // A handle holding the operation's one reference, dropped as its finaliser would.
    calvex::Ref<OrvelEngine::AsyncOperation> Handle(AsyncOperation* operation)
    {
        // The object is allocated without running a constructor, and the native pointer is written
        // straight after the object header. This holds only while the pointer is the first field
        // of the script class.
        calvex::Ref<OrvelEngine::AsyncOperation> handle(static_cast<OrvelEngine::AsyncOperation*>(
            calvex::Heap::NewObject(calvex::ClassOf<OrvelEngine::AsyncOperation>())));
        *reinterpret_cast<AsyncOperation**>(reinterpret_cast<uint8_t*>(handle.Get()) +
                                            calvex::kObjectHeaderSize) = operation;
        return handle;
    }
};

TEST_F(AsyncOperationScript, AHandleReadsAndWritesItsOperation)
{
    auto* operation = new HeldOperation;
    calvex::Ref<OrvelEngine::AsyncOperation> handle = Handle(operation);
    EXPECT_FALSE(handle->get_isDone());
    // The same float literal is returned and compared, so exact equality is sound here.
    EXPECT_EQ(handle->get_progress(), 0.9f);
    EXPECT_EQ(handle->get_priority(), 3);
    handle->set_priority(7);
    EXPECT_EQ(operation->priority, 7);
    handle->set_allowSceneActivation(false);
    EXPECT_FALSE(operation->allow);
    EXPECT_FALSE(handle->get_allowSceneActivation());
    operation->done = true;
    EXPECT_TRUE(handle->get_isDone());

    RecordLog();
    // A negative priority is not dropped but stored as 0: the value goes from 7 to 0, and one
    // message is logged.
    handle->set_priority(-5);
    EXPECT_EQ(handle->get_priority(), 0);
    EXPECT_EQ(LogsContaining("Priority can't be set to negative value").size(), 1u);
    // The handle's finaliser releases the operation it holds: releasing it here
    // as well freed it before the finaliser ran.
    handle = nullptr;
    // With the last reference cleared just before, Drain can finalise the object here, within the
    // test that made the operation.
    calvex::Heap::Drain();
}

TEST_F(AsyncOperationScript, AHandleWithoutAnOperationRaisesGetRef)
{
    // The object itself is valid and only its native pointer is null, so the exception comes from
    // the forwarding step.
    calvex::Ref<OrvelEngine::AsyncOperation> handle = Handle(nullptr);
    const std::string getRef = "System.NullReferenceException: GetRef";
    EXPECT_EQ(Raised([&] { handle->get_isDone(); }), getRef);
    EXPECT_EQ(Raised([&] { handle->get_progress(); }), getRef);
    EXPECT_EQ(Raised([&] { handle->set_priority(1); }), getRef);
    EXPECT_EQ(Raised([&] { handle->set_allowSceneActivation(true); }), getRef);
}
} // namespace
