/*
 * Shared support for the registry tests: a fixture that rebuilds the global registry around each
 * test, a few small classes with their registrations, and a helper that counts printed messages. A
 * derived fixture calls the base SetUp and then SetUpTestClasses, after which objects can be
 * produced by class ID. TearDown takes the class registry down again, so nothing registered by one
 * test carries over to the next.
 */
#pragma once

#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A fresh registry per test: the start-up table has run once (listener pool,
// message list), and the instance-ID map, class maps and counter start anew.
class FreshObjectRegistry : public testing::Test
{
protected:
    static void SetUpTestSuite() { ExecuteInitializations(); }

    void SetUp() override
    {
        // Start-up or the previous test has left a registry behind, so it is removed before a new
        // one is made.
        CleanupObjectRegistry();
        InitializeObjectRegistry();
    }

    // Undoes the class set-up of the derived fixtures first, then replaces the registry, so that
    // an empty one is in place between tests.
    void TearDown() override
    {
        Object::TearDownClassRegistry();
        DestroyMessageDispatchTable();
        CleanupObjectRegistry();
        InitializeObjectRegistry();
    }

    // Takes no lock, so it is for moments when no other thread is changing the map.
    static Object* Find(int32_t instanceID) { return GetInstanceIDMap()->FindObject(instanceID); }
};

// Deletes every object the registry holds, as a test that loaded or built
// whole files leaves them.
inline void DeleteEveryObject()
{
    LockObjectRegistry();
    // Without a map there is nothing to delete, and the lock is still released below.
    if (InstanceIDMap* map = GetInstanceIDMap())
    {
        // The IDs are copied first, because deleting objects removes entries from the map and
        // would upset the loop over it.
        std::vector<int32_t> remaining;
        for (const auto& entry : *map)
            remaining.push_back(entry.first);
        for (int32_t instanceID : remaining)
            DeleteObjectLocked(map->FindObject(instanceID));
    }
    UnlockObjectRegistry();
}

// Test classes outside the IDs of this build's list.
class TestThing : public EditorExtension
{
public:
    // This must equal the ID passed at registration, since Produce is asked for the class by this
    // number.
    static constexpr int32_t kClassID = 200;
    TestThing(int32_t label, CreationMode mode) : EditorExtension(label, mode) {}
    int32_t GetClassID() const override { return kClassID; }
};

// Sits one level below TestThing so that searches by type can be checked for derived classes.
class TestDerivedThing : public TestThing
{
public:
    static constexpr int32_t kClassID = 201;
    TestDerivedThing(int32_t label, CreationMode mode) : TestThing(label, mode) {}
    int32_t GetClassID() const override { return kClassID; }
};

// The one test class that stores a name, and a branch apart from TestThing, so a search for one
// must not return the other.
class TestAsset : public NamedObject
{
public:
    static constexpr int32_t kClassID = 202;
    TestAsset(int32_t label, CreationMode mode) : NamedObject(label, mode) {}
    int32_t GetClassID() const override { return kClassID; }
};

// Registers the base class before its own, since the entry refers to the base by ID. The
// registrations of the classes below it call this as well.
inline void RegisterClass_TestThing()
{
    RegisterClass_EditorExtension();
    Object::RegisterClass(TestThing::kClassID, EditorExtension::kClassID, "TestThing", sizeof(TestThing),
                          &ProduceObject<TestThing>, false);
}

inline void RegisterClass_TestDerivedThing()
{
    RegisterClass_TestThing();
    Object::RegisterClass(TestDerivedThing::kClassID, TestThing::kClassID, "TestDerivedThing",
                          sizeof(TestDerivedThing), &ProduceObject<TestDerivedThing>, false);
}

inline void RegisterClass_TestAbstractThing()
{
    RegisterClass_TestThing();
    // An abstract class has no objects, hence size 0 and a producer that makes nothing. No C++
    // type stands behind ID 203.
    Object::RegisterClass(203, TestThing::kClassID, "TestAbstractThing", 0, &ProduceNothing, true);
}

inline void RegisterClass_TestAsset()
{
    RegisterClass_NamedObject();
    Object::RegisterClass(TestAsset::kClassID, NamedObject::kClassID, "TestAsset", sizeof(TestAsset),
                          &ProduceObject<TestAsset>, false);
}

// Registers the test classes (and, through them, Object, EditorExtension and NamedObject).
inline void SetUpTestClasses()
{
    // These calls hand over the registration functions; the set-up call at the end comes after
    // them so that it covers all four classes.
    Object::AddClassRegistration(TestThing::kClassID, &RegisterClass_TestThing, nullptr, nullptr, nullptr);
    Object::AddClassRegistration(TestDerivedThing::kClassID, &RegisterClass_TestDerivedThing, nullptr,
                                 nullptr, nullptr);
    Object::AddClassRegistration(203, &RegisterClass_TestAbstractThing, nullptr, nullptr, nullptr);
    Object::AddClassRegistration(TestAsset::kClassID, &RegisterClass_TestAsset, nullptr, nullptr, nullptr);
    Object::SetUpClassRegistry();
}

// Counts how often a text appears in what the log printed while it was held.
class PrintedLogCapture
{
public:
    PrintedLogCapture() { testing::internal::CaptureStdout(); }
    // Googletest allows one stdout capture at a time, so one that was never read has to be ended
    // here or the next could not start.
    ~PrintedLogCapture()
    {
        if (!m_Done)
            testing::internal::GetCapturedStdout();
    }
    // The first call ends the capture and keeps the text. Later calls search the same text, so
    // anything printed in between is not counted.
    int Count(const std::string& text)
    {
        if (!m_Done)
        {
            m_Text = testing::internal::GetCapturedStdout();
            m_Done = true;
        }
        int count = 0;
        // Continues behind each match, so matches do not overlap: "aa" is counted twice in "aaaa",
        // not three times.
        for (size_t at = m_Text.find(text); at != std::string::npos; at = m_Text.find(text, at + text.size()))
            ++count;
        return count;
    }

private:
    std::string m_Text;
    bool m_Done = false;
};
