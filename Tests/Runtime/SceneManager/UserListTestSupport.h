#pragma once

#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/Startup/IncludedClasses.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"

#include <initializer_list>

// A message a TestThing user receives and the handler it runs for it.
struct TestThingHandler
{
    const MessageDescriptor& message;
    MessageHandler handler;
};

// Registers this build's classes and TestThing and builds a dispatch table in
// which TestThing runs each of HANDLERS: the start of a test of what an object
// tells the users on its list. FreshObjectRegistry's TearDown undoes both.
inline void RegisterClassesWithTestThingUsers(std::initializer_list<TestThingHandler> handlers)
{
    RegisterIncludedClasses();
    Object::AddClassRegistration(TestThing::kClassID, &RegisterClass_TestThing, nullptr, nullptr, nullptr);
    Object::SetUpClassRegistry();
    CreateMessageDispatchTable();
    for (const TestThingHandler& entry : handlers)
        RegisterClassMessageHandler(TestThing::kClassID, entry.message, entry.handler, 0);
    BuildMessageDispatchTable();
}

// A fresh registry whose TestThing users count the one message StartCounting
// names; TearDown destroys `user` and `watched`, which a test may leave null.
class CountingUsersTest : public FreshObjectRegistry
{
protected:
    void StartCounting(const MessageDescriptor& message)
    {
        RegisterClassesWithTestThingUsers({{message, &Count}});
        Received() = 0;
    }
    void TearDown() override
    {
        DestroyObjectInstance(user);
        DestroyObjectInstance(watched);
        FreshObjectRegistry::TearDown();
    }
    // How many of the message the users got since StartCounting.
    static int& Received()
    {
        static int s_Received = 0;
        return s_Received;
    }

    Object* watched = nullptr; // the object whose user list is under test
    Object* user = nullptr;

private:
    static void Count(Object*, int32_t, const MessageData&) { ++Received(); }
};
