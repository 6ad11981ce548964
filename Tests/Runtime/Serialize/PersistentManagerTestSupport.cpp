/*
 * Sets up and clears the surroundings a persistent-manager test runs in, and supplies the classes
 * and managers such a test writes to disk. SetUp registers the classes, creates the read and
 * persistent managers and makes a temporary folder; TearDown undoes this after destroying the
 * objects. The console and log hooks are plain functions without a fixture argument, so they find
 * the running test through one shared pointer and append to its lists, which Printed and Logged
 * then search.
 */
#include "PersistentManagerTestSupport.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Files/AsyncReadManager.h"

namespace persisttest
{
ORVEL_IMPLEMENT_OBJECT_SERIALIZE(PMAsset)
ORVEL_IMPLEMENT_OBJECT_SERIALIZE(PMHolder)
ORVEL_IMPLEMENT_OBJECT_SERIALIZE(PMDereferencer)

namespace
{
PersistentManagerTest*& Current()
{
    static PersistentManagerTest* s_Current = nullptr;
    return s_Current;
}

int RecordPrint(int32_t, const char* format, va_list arguments)
{
    // Longer console lines are cut to 511 characters plus the terminator, so Printed can't match
    // text beyond that.
    char text[512];
    std::vsnprintf(text, sizeof(text), format, arguments);
    if (Current() != nullptr)
        Current()->m_Printed.push_back(text);
    return 0;
}

void RecordLog(const char* message, const char*, LogType type, bool)
{
    // Messages of other log types are dropped, so Logged can't be used to check for a warning.
    if (Current() != nullptr && type == kLogTypeError)
        Current()->m_Errors.push_back(message);
}

template <int32_t kID> void RegisterManager(const char* name)
{
    Object::RegisterClass(kID, GlobalGameManager::kClassID, name, sizeof(PMManager<kID>),
                          &ProduceObject<PMManager<kID>>, false);
}

// Parents are registered ahead of the test classes that name them: PMAsset precedes PMHolder and
// PMDereferencer, and GlobalGameManager precedes the seven managers.
void RegisterAll()
{
    RegisterClass_NamedObject();
    RegisterClass_PreloadData();
    RegisterClass_LevelGameManager();
    RegisterClass_GlobalGameManager();
    Object::RegisterClass(PMAsset::kClassID, NamedObject::kClassID, "PMAsset", sizeof(PMAsset),
                          &ProduceObject<PMAsset>, false);
    Object::RegisterClass(PMHolder::kClassID, PMAsset::kClassID, "PMHolder", sizeof(PMHolder),
                          &ProduceObject<PMHolder>, false);
    Object::RegisterClass(PMDereferencer::kClassID, PMAsset::kClassID, "PMDereferencer",
                          sizeof(PMDereferencer), &ProduceObject<PMDereferencer>, false);
    RegisterManager<129>("PlayerSettings");
    RegisterManager<13>("InputManager");
    RegisterManager<78>("TagManager");
    RegisterManager<30>("GraphicsSettings");
    RegisterManager<141>("BuildSettings");
    RegisterManager<47>("QualitySettings");
    RegisterManager<300>("RuntimeInitializeOnLoadManager");
}
} // namespace

void RegisterTestClassesDirectly()
{
    RegisterAll();
}

void RegisterTestClasses()
{
    Object::AddClassRegistration(PMAsset::kClassID, &RegisterAll, nullptr, nullptr, nullptr);
}

template <int32_t kID> void AddManager(SerializedFileWriter& writer, int64_t localID)
{
    PMManager<kID> manager;
    writer.AddObject(localID, manager);
}

void AddTestManager(SerializedFileWriter& writer, int64_t localID, int32_t classID)
{
    // Turns a run-time class ID into the template argument; a new manager needs a case here as
    // well as a RegisterManager line.
    switch (classID)
    {
    case 129:
        return AddManager<129>(writer, localID);
    case 13:
        return AddManager<13>(writer, localID);
    case 78:
        return AddManager<78>(writer, localID);
    case 30:
        return AddManager<30>(writer, localID);
    case 141:
        return AddManager<141>(writer, localID);
    case 47:
        return AddManager<47>(writer, localID);
    case 300:
        return AddManager<300>(writer, localID);
    default:
        FAIL() << "no test manager of class " << classID;
    }
}

void PersistentManagerTest::SetUp()
{
    FreshObjectRegistry::SetUp();
    InitializeFileSystem();
    RegisterTestClasses();
    Object::SetUpClassRegistry();
    InitializeManagerTableClassIDs();
    ASSERT_TRUE(CreateAsyncReadManager());
    CreatePersistentManager();
    Current() = this;
    SetConsolePrintHook(&RecordPrint);
    GetCallbackRegistry().logMessage.Register(&RecordLog);
    // mkdtemp writes the chosen name over the X characters, so the pattern has to be a writable
    // array.
    char pattern[] = "/tmp/orvel-persist-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_Folder = pattern;
}

void PersistentManagerTest::TearDown()
{
    if (HasFailure())
        for (const std::string& error : m_Errors)
            std::printf("logged: %s\n", error.c_str());
    // Empties the slots first so that the table holds no pointers to managers destroyed below.
    for (int32_t slot = 0; slot < ManagerTable::kSlotCount; ++slot)
        GetManagerTable().SetManager(slot, nullptr);
    DestroyAllObjects();
    DestroyPersistentManager();
    GetCallbackRegistry().logMessage.Unregister(&RecordLog);
    SetConsolePrintHook(nullptr);
    Current() = nullptr;
    FreshObjectRegistry::TearDown();
    std::string command = "rm -rf '" + m_Folder + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

std::string PersistentManagerTest::Write(const SerializedFileWriter& writer, const char* name) const
{
    const std::string path = PathOf(name);
    // A non-fatal check, since gtest's ASSERT macros can't be used in a function that returns a
    // value; the path is returned even after a failure.
    EXPECT_TRUE(writer.WriteToPath(path.c_str()));
    return path;
}

void PersistentManagerTest::AddWithReferences(SerializedFileWriter& writer, int64_t localID, Object& object,
                                              std::initializer_list<Reference> references)
{
    {
        // While the fake exists, the writer's reference conversion goes to it: with {102, 1, 1},
        // the held ID 102 is written as file 1, path 1. The block ends its lifetime before the
        // real manager is made the interface again.
        FakePersistentManager fake;
        for (const Reference& r : references)
            fake.AddStoredObject(r.instanceID, FileReference{r.fileID, r.pathID});
        writer.AddObject(localID, object);
    }
    SetPersistentManagerInterface(GetPersistentManager());
}

bool PersistentManagerTest::Logged(const std::string& text) const
{
    for (const std::string& error : m_Errors)
        if (error.find(text) != std::string::npos)
            return true;
    return false;
}

bool PersistentManagerTest::Printed(const std::string& text) const
{
    for (const std::string& line : m_Printed)
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

void PersistentManagerTest::DestroyAllObjects()
{
    DeleteEveryObject();
}
} // namespace persisttest
