/*
 * Describes the analytics assembly to the script runtime: one function registers its interfaces
 * and classes by name, and the other returns an entry that pairs the assembly's file name with
 * that function.
 */
#include "Scripts/Analytics/AnalyticsAssembly.h"

#include "Scripts/Analytics/AnalyticsFacade.h"
#include "Scripts/Analytics/AnalyticsLifecycleComponent.h"
#include "Scripts/Analytics/AnalyticsTexts.h"

namespace OrvelEngine::Analytics
{
void RegisterAnalyticsAssembly(calvex::AssemblyBuilder& a)
{
    // All the types share this one namespace text, so changing the constant moves them together.
    const char* ns = Texts::kNamespace;
    a.Interface<ICloudServiceAdapter>(ns, "ICloudServiceAdapter");
    a.Interface<IAnalyticsPlatformInfo>(ns, "IAnalyticsPlatformInfo");
    a.Interface<IAnalyticsSession>(ns, "IAnalyticsSession");
    a.Interface<IAnalyticsLifecycleListener>(ns, "IAnalyticsLifecycleListener");
    a.Class<CloudServiceAdapter>(ns, "CloudServiceAdapter");
    a.Class<JsonSettingsStore>(ns, "JsonSettingsStore");
    a.Class<AnalyticsConfig>(ns, "AnalyticsConfig");
    a.Class<AnalyticsPlatformInfo>(ns, "AnalyticsPlatformInfo");
    a.Class<AnalyticsEvent>(ns, "AnalyticsEvent");
    a.Class<AnalyticsSessionHeader>(ns, "AnalyticsSessionHeader");
    a.Class<AnalyticsSession>(ns, "AnalyticsSession");
    a.Class<UnsupportedAnalyticsSession>(ns, "UnsupportedAnalyticsSession");
    a.Class<AnalyticsLifecycleComponent>(ns, "AnalyticsLifecycleComponent");
    a.Class<AnalyticsFacade>(ns, "AnalyticsFacade");
}

// Only builds the pair. Nothing is registered until the receiver of the entry calls the function
// in it with a builder.
calvex::AssemblyEntry GetAnalyticsAssemblyEntry()
{
    return calvex::AssemblyEntry{Texts::kAssemblyFileName, &RegisterAnalyticsAssembly};
}
} // namespace OrvelEngine::Analytics
