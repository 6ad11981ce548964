#include "Tests/Runtime/Player/EngineRunTestSupport.h"

#include "Platform/Calvex/Calvex.h"
#include "Platform/ElapsedTime.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Samples/Check/ExpectedValues.h"

#include <fstream>
#include <sstream>

namespace
{
// The Basics sample built from its manifest and played in this process
// through the shell's entry points, as the player plays it.
class BasicsSampleRunThreaded : public EngineRunTest
{
protected:
    void SetUp() override
    {
        EngineRunTest::SetUp();
        s_Frame = 0;
        SetElapsedTimeSource(&VirtualSeconds);
    }
    void TearDown() override
    {
        EngineRunTest::TearDown();
        SetElapsedTimeSource(nullptr);
    }

    // Frame n of the run is at n / 60 s, whatever the machine's speed.
    static double VirtualSeconds() { return s_Frame / 60.0; }
    static inline int s_Frame = 0;

    static size_t ObjectsStillRegistered()
    {
        if (GetInstanceIDMap() == nullptr)
            return GetObjectsLeftAtRegistryCleanup();
        dynamic_array<Object*> objects(kMemTempAlloc);
        Object::FindObjectsOfType(Object::kClassID, objects, false);
        return objects.size();
    }
};

TEST_F(BasicsSampleRunThreaded, ItsScriptsLogWhatTheManifestPredictsAndTheShutdownLeavesNothingRegistered)
{
    std::ifstream file(ORVEL_BASICS_MANIFEST);
    std::stringstream manifest;
    manifest << file.rdbuf();
    Build(manifest.str());
    ASSERT_TRUE(Start()) << m_Printed;

    std::vector<std::string> expected;
    std::string error;
    ASSERT_TRUE(ExpectedBasicsLines(ORVEL_BASICS_MANIFEST, expected, error)) << error;
    IPhoneSendApplicationFocus(true);
    // Three seconds at 60 frames a second: the first clone is made after half
    // a second and destroyed two seconds later.
    for (int frame = 0; frame < 180; ++frame)
    {
        ++s_Frame;
        IPhoneUpdateInput();
        IPhoneRunFrame();
    }
    for (const char* line : {"signal 7 reached Tower\n", "spawned Coin(Clone) 1\n", "destroyed clone 1\n"})
        EXPECT_TRUE(Printed(line)) << line << " in:\n" << m_Printed;

    // The quit message is among the expected lines.
    IPhoneCleanup();
    for (const std::string& line : expected)
        EXPECT_TRUE(Printed(line + "\n")) << line << " in:\n" << m_Printed;
    EXPECT_FALSE(Printed("Exception")) << m_Printed;
    EXPECT_EQ(ObjectsStillRegistered(), 0u) << "every object is destroyed by the shutdown";
}
} // namespace
