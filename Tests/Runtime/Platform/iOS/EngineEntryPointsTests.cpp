#include "Tests/Runtime/Player/EngineRunTestSupport.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Input/TimeManager.h"

namespace
{
class EngineEntryPointsThreaded : public EngineRunTest
{
};

const char* const kTwoObjects = "[[scenes.objects]]\nname = \"World\"\nchildren = [{ name = \"Child\" }]\n";

TEST_F(EngineEntryPointsThreaded, StartsRunsFramesAndShutsDown)
{
    Build(Manifest(kTwoObjects));
    const EngineFootprint before = EngineFootprint::Now();
    ASSERT_TRUE(Start()) << m_Printed;
    EXPECT_NE(FindGameObject("World"), nullptr);
    for (int i = 0; i < 10; ++i)
        IPhoneRunFrame();
    EXPECT_EQ(GetTimeManager().GetFrameCount(), 10);
    const EngineFootprint running = EngineFootprint::Now();
    EXPECT_GT(running.threads, before.threads);
    EXPECT_GT(running.allocations[0], before.allocations[0]) << "the scene's objects";
    IPhoneCleanup();
    const EngineFootprint after = EngineFootprint::Now();
    EXPECT_EQ(after.threads, before.threads) << "every engine thread is joined";
    for (size_t i = 0; i < before.allocations.size(); ++i)
        EXPECT_EQ(after.allocations[i], before.allocations[i]) << "label " << kFootprintLabels[i];
}
} // namespace
