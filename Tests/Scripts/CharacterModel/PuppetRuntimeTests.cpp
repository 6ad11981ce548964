/*
 * Checks the values and one-time actions that PuppetRuntime keeps for the whole process, and the
 * text PuppetLog writes. Static state outlives a single test, so the banner check reads the
 * pending flag before it prints. The fixture collects log entries, which the tests search by their
 * text.
 */
#include "Tests/Scripts/CharacterModel/CharacterModelFixture.h"

#include "Scripts/CharacterModel/CharacterTexts.h"
#include "Scripts/CharacterModel/Runtime/PuppetLog.h"
#include "Scripts/CharacterModel/Runtime/PuppetRuntime.h"

#include <string>
#include <vector>

namespace
{
using namespace Puppet;
using RuntimeInformation = CharacterModelFixture;

TEST_F(RuntimeInformation, TheBannerPrintsOnceAndTheErrorCodeIsTakenOnce)
{
    const calvex::ClassInfo* klass =
        calvex::FindClassInImage(calvex::FindImage(kAssemblyFileName), kManagedNamespace, "PuppetRuntime");
    ASSERT_NE(klass, nullptr);
    const calvex::FieldInfo* pending = calvex::FindField(klass, "bannerPending");
    // The static field is read through its address, so looking at it does not print the banner or
    // clear the flag.
    ASSERT_NE(pending, nullptr);
    // Another test of this process may have printed it already: then nothing more is printed.
    const bool wasPending = *static_cast<const bool*>(pending->staticAddress);
    PuppetRuntime::PrintBannerOnce();
    PuppetRuntime::PrintBannerOnce();
    const std::string banner = std::string(kBannerBefore) + " " + kRuntimeVersion + " " + kBannerAfter;
    const std::vector<ScriptLogEntry> printed = LogsContaining(kBannerBefore);
    ASSERT_EQ(printed.size(), wasPending ? 1u : 0u);
    if (wasPending)
    {
        EXPECT_EQ(printed[0].message, banner);
    }
    EXPECT_FALSE(*static_cast<const bool*>(pending->staticAddress));

    PuppetRuntime::SetErrorCode(PuppetRuntime::kUpdateErrorCode);
    // Taking the code also resets it, so the second call gives 0.
    EXPECT_EQ(PuppetRuntime::TakeErrorCode(), 4000);
    EXPECT_EQ(PuppetRuntime::TakeErrorCode(), 0);
    EXPECT_EQ(PuppetRuntime::GetCompatibilityMode(), 3);
    EXPECT_EQ(PuppetRuntime::GetMaskTextureSize(), 256);
}

TEST_F(RuntimeInformation, TheLogFormatsItsTemplateAndAppendsTheErrorSuffix)
{
    PuppetLog::Log("version {0} of {1}", {calvex::Ref<calvex::MObject>(calvex::Boxed<int32_t>::New(11).Get()),
                                          calvex::Ref<calvex::MObject>(calvex::NewString("moc").Get())});
    EXPECT_EQ(LogsContaining("version 11 of moc").size(), 1u);
    PuppetLog::Error("bad part {0}", {calvex::Ref<calvex::MObject>(calvex::NewString("P").Get())});
    EXPECT_EQ(LogsContaining(std::string("bad part P") + kLogErrorSuffix).size(), 1u);
    // The template asks for argument 1 while the sole argument has index 0, so formatting must
    // raise instead of printing the placeholder.
    EXPECT_EQ(Raised([] { PuppetLog::Log("{1}", {calvex::Ref<calvex::MObject>()}); })
                  .rfind("System.FormatException", 0),
              0u);
}
} // namespace
