#include "../Serialize/PersistentManagerTestSupport.h"

#include "Runtime/Player/PlayerPlatformHooks.h"
#include "Runtime/Player/PlayerShutdown.h"
#include "Runtime/Player/PlayerStartup.h"

using namespace persisttest;

namespace
{
// Runs the player's start-up over a data folder the test writes. The
// preloaded managers' classes are stood in for before the included list runs.
class PlayerStartupThreaded : public FreshObjectRegistry
{
protected:
    void SetUp() override
    {
        FreshObjectRegistry::SetUp();
        // The platform's start-up steps read the real managers, which the
        // stand-ins only borrow the IDs of; other tests may have installed them.
        m_PlatformHooks = GetPlayerPlatformHooks();
        SetPlayerPlatformHooks(nullptr);
        SetEngineRestartable(true);
        PlayerPreInitialize();
        RegisterTestClassesDirectly();
        // Set before the print hook is installed, because the hook finds the fixture through it.
        Current() = this;
        SetConsolePrintHook(&Record);
        // mkdtemp writes the final name over the six X characters, so this has to be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/orvel-startup-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Folder = pattern;
    }
    void TearDown() override
    {
        ShutDown();
        PlayerFinalShutdown();
        SetConsolePrintHook(nullptr);
        Current() = nullptr;
        SetPlayerPlatformHooks(m_PlatformHooks);
        FreshObjectRegistry::TearDown();
        std::string command = "rm -rf '" + m_Folder + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }

    // Writes one object per manager class under the local ID slot + 1. The class ID of
    // replacedSlot is swapped for 78; the default of -1 matches no slot and leaves the set intact.
    void WriteDataFolder(int32_t replacedSlot = -1)
    {
        SerializedFileWriter managers{SerializedFileWriteSettings()};
        for (const ManagerClass& c : kManagerClasses)
            AddTestManager(managers, c.slot + 1, c.slot == replacedSlot ? 78 : c.classID);
        ASSERT_TRUE(managers.WriteToPath((m_Folder + "/globalgamemanagers").c_str()));
        SerializedFileWriter assets{SerializedFileWriteSettings()};
        // The second half of the start looks for this object; without its file
        // PlayerInitEngineGraphics fails.
        PreloadData preload(kMemBaseObject, kCreationModeLoadingThread);
        assets.AddObject(1, preload);
        ASSERT_TRUE(assets.WriteToPath((m_Folder + "/globalgamemanagers.assets").c_str()));
    }

    // The stand-in managers only borrow the real classes' IDs; the engine's readers must not see them.
    static void ShutDown()
    {
        for (int32_t slot = 0; slot < ManagerTable::kSlotCount; ++slot)
            GetManagerTable().SetManager(slot, nullptr);
        PlayerShutdown(true);
    }

    bool Printed(const std::string& text) const { return m_Printed.find(text) != std::string::npos; }

    std::string m_Folder;
    std::string m_Printed;
    const PlayerPlatformHooks* m_PlatformHooks = nullptr;

private:
    static PlayerStartupThreaded*& Current()
    {
        static PlayerStartupThreaded* s_Current = nullptr;
        return s_Current;
    }
    // The hook has no user pointer, so the text goes to the current fixture; with none set it is
    // dropped. A single print is cut at 511 characters, while m_Printed grows over the whole test.
    static int Record(int32_t, const char* format, va_list arguments)
    {
        char text[512];
        std::vsnprintf(text, sizeof(text), format, arguments);
        if (Current() != nullptr)
            Current()->m_Printed += text;
        return 0;
    }
};

TEST_F(PlayerStartupThreaded, StartsWithTheGlobalManagersOfTheDataFolder)
{
    WriteDataFolder();
    ASSERT_TRUE(PlayerInitEngineNoGraphics(m_Folder.c_str(), m_Folder.c_str())) << m_Printed;
    ManagerTable& table = GetManagerTable();
    EXPECT_TRUE(table.HasManager(kBuildSettingsSlot));
    // The tag manager is still absent after the first half and appears after the second, which
    // shows where the split lies.
    EXPECT_FALSE(table.HasManager(kTagManagerSlot));
    EXPECT_EQ(table.GetExpectedClassID(kNavMeshAreasSlot), -1);

    ASSERT_TRUE(PlayerInitEngineGraphics()) << m_Printed;
    EXPECT_TRUE(table.HasManager(kTagManagerSlot));
    EXPECT_STREQ(table.GetManager(kTagManagerSlot)->GetName(), "TagManager");
    EXPECT_EQ(GetPersistentManager()->InstanceIDForPathAndLocalID("level0", 1), 10002);
    EXPECT_TRUE(Printed("Initialize engine version: 5.3.1f1\n"));

    // TearDown calls this again, so shutting down twice must work.
    ShutDown();
    EXPECT_EQ(GetPersistentManager(), nullptr);
    EXPECT_FALSE(table.HasManager(kBuildSettingsSlot));
}

TEST_F(PlayerStartupThreaded, StopsWithoutAGlobalManagersFile)
{
    // The folder exists but WriteDataFolder was not called, so it is empty.
    EXPECT_FALSE(PlayerInitEngineNoGraphics(m_Folder.c_str(), m_Folder.c_str()));
    EXPECT_TRUE(Printed("No GlobalGameManagers file was found, quitting player!\n"));
    EXPECT_TRUE(Printed(m_Folder + "/globalgamemanagers' because the file was not found."));
}

TEST_F(PlayerStartupThreaded, StopsWhenAPreloadedManagerIsOfTheWrongClass)
{
    // Gives the quality settings slot an object of another class, which the preload must refuse.
    WriteDataFolder(kQualitySettingsSlot);
    EXPECT_FALSE(PlayerInitEngineNoGraphics(m_Folder.c_str(), m_Folder.c_str()));
    EXPECT_TRUE(Printed(
        "PlayerInitEngineNoGraphics settings: Could..... not preload global game manager #11   i=4\n"));
    EXPECT_FALSE(GetManagerTable().HasManager(kQualitySettingsSlot))
        << "a manager of another class stays out";
}

TEST_F(PlayerStartupThreaded, StopsWhenTheGlobalAssetsHaveNoPreloadData)
{
    WriteDataFolder();
    std::remove((m_Folder + "/globalgamemanagers.assets").c_str());
    // The first half passes without the assets file, so the failure belongs to the second.
    ASSERT_TRUE(PlayerInitEngineNoGraphics(m_Folder.c_str(), m_Folder.c_str()));
    EXPECT_FALSE(PlayerInitEngineGraphics());
    EXPECT_TRUE(Printed("PlayerInitEngineGraphics: PreloadData is missing. It should always be there.\n"));
}
} // namespace
