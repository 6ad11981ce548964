/*
 * Exercises the script manager that the fixture has set up: which assemblies it opened and at
 * which index, how it finds classes by name, and how engine class IDs and managed classes
 * translate into each other. The last test covers the shared record of engine classes, which is
 * replaced as a whole on a refill while references to the earlier one stay usable.
 */
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include "Runtime/BaseClasses/MessageDescriptor.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/EngineScriptingClasses.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"

namespace
{
using MonoManagerTest = ScriptFixture;
} // namespace

TEST_F(MonoManagerTest, OpensTheNamedAssembliesInOrderWithoutLoggingAMissingOne)
{
    // The count includes the assembly that could not be opened. Its slot stays null so that later
    // indices do not shift.
    ASSERT_EQ(m_Manager->GetAssemblyCount(), 3);
    ASSERT_NE(m_Manager->GetAssemblyImage(0), nullptr);
    EXPECT_EQ(m_Manager->GetAssemblyImage(0)->name, "OrvelEngine.dll");
    EXPECT_EQ(m_Manager->GetAssemblyImage(1), nullptr) << "a missing assembly keeps its index";
    ASSERT_NE(m_Manager->GetAssemblyImage(2), nullptr) << "a name without extension is tried with \".dll\"";
    EXPECT_EQ(m_Manager->GetAssemblyImage(2)->name, "ScriptCoreTests.dll");
    EXPECT_EQ(m_Manager->GetAssemblyIndex(m_Manager->GetAssemblyImage(2)), 2);
    // An image outside the manager's list gives -1, even though the core library is loaded.
    EXPECT_EQ(m_Manager->GetAssemblyIndex(calvex::CorlibImage()), -1);
    EXPECT_TRUE(LogsContaining("Missing").empty());
    // Looping instead of asserting emptiness puts the text of each unexpected message into the
    // failure output.
    for (const ScriptLogEntry& entry : LogsContaining("[OrvelEngine.dll]"))
        ADD_FAILURE() << entry.message;
}

TEST_F(MonoManagerTest, CommonCoreLibraryClassesAreFoundWithoutLogging)
{
    CommonScriptingClasses classes;
    FillCommonSystemClasses(classes);
    EXPECT_NE(classes.hashtable, nullptr);
    EXPECT_FALSE(classes.dispose.IsNull());
    for (const ScriptLogEntry& entry : LogsContaining("Unable to find"))
        ADD_FAILURE() << entry.message;
}

TEST_F(MonoManagerTest, FindsClassesByNamespaceAndNameNestedThroughTheirDeclaringClass)
{
    EXPECT_EQ(m_Manager->FindClass("", "Game", "Receiver"), TestClass("Game", "Receiver"));
    EXPECT_EQ(m_Manager->FindClass("", "Game", "Outer/Inner"), TestClass("Game", "Outer/Inner"));
    // The comparison above would also pass if both lookups returned null, so the nested class must
    // be shown to exist.
    EXPECT_NE(m_Manager->FindClass("", "Game", "Outer/Inner"), nullptr);
    EXPECT_EQ(m_Manager->FindClass("", "System", "String"), calvex::CorlibClass(calvex::kTypeString))
        << "the core library is searched first";
    EXPECT_EQ(m_Manager->FindClass("Other.dll", "OrvelEngine", "MonoBehaviour"),
              GetEngineScriptingClasses().monoBehaviour)
        << "the assembly name is not used";
}

TEST_F(MonoManagerTest, ClassIDsAndManagedClassesMapBothWays)
{
    const EngineScriptingClasses& engine = GetEngineScriptingClasses();
    const CommonScriptingClasses& common = m_Manager->GetCommonClasses();
    struct Case
    {
        ScriptingClassPtr klass;
        int32_t classID;
    };
    // Built-in value types map to message parameter IDs, so one lookup serves components and
    // message arguments. A script's own class has no entry and gives -1.
    const Case cases[] = {
        {engine.object, 0},
        {engine.monoBehaviour, MonoBehaviour::kClassID},
        {engine.component, Orvel::Component::kClassID},
        {common.int32, kMessageParameterInt},
        {common.boolean, kMessageParameterBool},
        {common.single, kMessageParameterFloat},
        {TestClass("", "LifeCycle"), -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_Manager->GetClassIDForScriptingClass(c.klass), c.classID) << c.classID;
    EXPECT_EQ(m_Manager->GetScriptingClassForClassID(MonoBehaviour::kClassID), engine.monoBehaviour);
    // No wrapper class of its own: the nearest base's (the text asset's), and no reverse entry.
    EXPECT_EQ(m_Manager->GetScriptingClassForClassID(MonoScript::kClassID),
              FindScriptingClass("OrvelEngine.dll", "OrvelEngine", "TextAsset"));
    EXPECT_EQ(m_Manager->GetScriptingClassForClassID(100000), nullptr);
    // Unlike the manager's lookup above, which gives -1 for this same class, the free function
    // answers with the ID of the engine class the script is built on. A class that is no script
    // object still gets -1, as the last check shows.
    EXPECT_EQ(GetClassIDOfScriptingClass(TestClass("", "LifeCycle")), MonoBehaviour::kClassID);
    EXPECT_EQ(GetClassIDOfScriptingClass(TestClass("", "Settings")), MonoBehaviour::kClassID)
        << "scriptable objects are script components without a game object";
    EXPECT_EQ(GetClassIDOfScriptingClass(TestClass("", "Calls10")), -1);
}

TEST_F(MonoManagerTest, EngineClassesRecordIsSharedAndRebuiltByEachFill)
{
    // This reference is held across the refill below, so the old record must not be freed or
    // overwritten when the new one is built.
    const EngineScriptingClasses& first = GetEngineScriptingClasses();
    EXPECT_EQ(&first, &GetEngineScriptingClasses());
    ASSERT_NE(first.coroutine, nullptr);
    EXPECT_FALSE(first.setupCoroutine_InvokeMember.IsNull());
    m_Manager->AfterLoad(0);
    const EngineScriptingClasses& second = GetEngineScriptingClasses();
    // Addresses are compared here: equal ones would mean the record was refilled in place, under
    // readers that still hold it.
    EXPECT_NE(&first, &second) << "a later fill builds the record anew";
    EXPECT_EQ(first.coroutine, second.coroutine);
    EXPECT_EQ(first.coroutine, second.coroutine) << "the earlier record stays readable";
    EXPECT_EQ(m_Manager->GetCommonClasses().floatArray,
              calvex::ArrayClassOf(m_Manager->GetCommonClasses().single));
}
