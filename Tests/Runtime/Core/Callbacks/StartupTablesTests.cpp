/*
 * Installs three functions that each write a different text, then checks that each registration
 * runner calls its own function and no other. The installed tables are process-wide, so what one
 * test sets would otherwise still be in force for the next.
 */
#include "Runtime/Core/Callbacks/StartupTables.h"
#include "Runtime/Startup/EngineStartupTables.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
std::string g_Ran;
void RanClasses()
{
    g_Ran += "classes";
}
void RanModules()
{
    g_Ran += "modules";
}
void RanInternalCalls()
{
    g_Ran += "internal calls";
}

// The test program's own lists are installed again after each test.
class StartupTablesTest : public testing::Test
{
protected:
    void TearDown() override { InstallEngineStartupTables(); }
};

TEST_F(StartupTablesTest, EachLayerRunsItsOwnList)
{
    SetStartupTables(StartupTables{&RanClasses, &RanModules, &RanInternalCalls});
    const struct
    {
        void (*run)();
        const char* ran;
    } cases[] = {
        {&RunClassRegistrationList, "classes"},
        {&RunModuleRegistrationList, "modules"},
        {&RunInternalCallRegistrationList, "internal calls"},
    };
    for (const auto& c : cases)
    {
        // Starting from empty text, a runner that called a second list as well would fail the
        // comparison too.
        g_Ran.clear();
        c.run();
        EXPECT_EQ(g_Ran, c.ran);
    }
}
} // namespace
