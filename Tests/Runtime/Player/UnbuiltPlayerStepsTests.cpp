#include "Tests/Runtime/Player/EngineRunTestSupport.h"

#include "Runtime/Player/UnbuiltSubsystemCalls.h"

#include <algorithm>
#include <vector>

namespace
{
std::vector<std::string>& Seen()
{
    static std::vector<std::string> s_Seen;
    return s_Seen;
}

void Note(const char* name)
{
    if (std::find(Seen().begin(), Seen().end(), name) == Seen().end())
        Seen().push_back(name);
}

// Every step the player still leaves unbuilt, in the order a run first
// reaches it, with the subsystem it waits for. A step of a subsystem that
// exists calls that subsystem instead, so it is no longer seen here.
struct UnbuiltStep
{
    const char* name;
    const char* subsystem;
};
// None is left: the web streams, native messages and the download cache's shutdown run for real.
const std::vector<UnbuiltStep> kUnbuiltSteps = {};

class UnbuiltPlayerStepsThreaded : public EngineRunTest
{
protected:
    void SetUp() override
    {
        EngineRunTest::SetUp();
        Seen().clear();
        SetUnbuiltCallRecorder(&Note);
    }
    void TearDown() override
    {
        SetUnbuiltCallRecorder(nullptr);
        EngineRunTest::TearDown();
    }
};

// Start-up, the first scene's load, frames and shutdown reach only the
// steps of subsystems not built yet.
TEST_F(UnbuiltPlayerStepsThreaded, OnlyStepsOfSubsystemsNotBuiltYetStayUnbuilt)
{
    Build(Manifest("[[scenes.objects]]\nname = \"World\"\nactive = true\n"));
    ASSERT_TRUE(Start()) << m_Printed;
    for (int frame = 0; frame < 3; ++frame)
        IPhoneRunFrame();
    IPhoneCleanup();
    std::vector<std::string> expected;
    for (const UnbuiltStep& step : kUnbuiltSteps)
        expected.push_back(step.name);
    EXPECT_EQ(Seen(), expected) << testing::PrintToString(Seen());
}
} // namespace
