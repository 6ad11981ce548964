// libFuzzer target for the content builder's manifest reader: any text is
// parsed and, when it is TOML, checked and built into objects in memory as
// orvel-build builds it (every table's keys, every value, script fields over
// the samples' scripts, the event test scripts' event fields and the widget
// kit's components with a script that refers to them), and must
// end as a build or one manifest error, never a crash, an overrun or a
// runaway recursion. Nothing is written. Read block
// by block, the text must also give what it gives parsed whole: the same
// values at the same lines, or the same first error.
#include "Platform/Calvex/Runtime.h"
#include "Runtime/BaseClasses/PersistentManagerInterface.h"
#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Startup/EngineStartupTables.h"
#include "Scripts/EngineAPI/EngineAPI.h"
#include "Scripts/Samples/GameAssembly.h"
#include "Scripts/WidgetKit/Core/UIPanel.h"
#include "Scripts/WidgetKit/Core/UIWidget.h"
#include "Scripts/WidgetKit/Core/WidgetKitAssembly.h"
#include "Tests/Fuzz/FuzzSupport.h"
#include "Tests/Scripts/EventScriptTestAssembly.h"
#include "Tests/Tools/OrvelBuild/ManifestAgreement.h"
#include "Tools/OrvelBuild/BuildEngine.h"
#include "Tools/OrvelBuild/Manifest.h"
#include "Tools/OrvelBuild/ObjectBuilder.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace KitReferences
{
// Fields of the widget kit's classes, of one of their bases and of any script: a manifest names kit
// components in them by game object or as { object, component }.
class KitReader : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(KitReader, OrvelEngine::MonoBehaviour);

public:
    calvex::Ref<WidgetKit::UIWidget> widget;
    calvex::Ref<WidgetKit::UIRectBase> rect;
    calvex::Ref<WidgetKit::UIPanel> panel;
    calvex::Ref<OrvelEngine::MonoBehaviour> behaviour;
    calvex::Ref<calvex::List<calvex::Ref<WidgetKit::UIRectBase>>> rects;
};

void KitReader::Reflect(calvex::ClassBuilder<KitReader>& r)
{
    r.Field("widget", &KitReader::widget, calvex::FA::Public);
    r.Field("rect", &KitReader::rect, calvex::FA::Public);
    r.Field("panel", &KitReader::panel, calvex::FA::Public);
    r.Field("behaviour", &KitReader::behaviour, calvex::FA::Public);
    r.Field("rects", &KitReader::rects, calvex::FA::Public);
}

void RegisterAssembly(calvex::AssemblyBuilder& a)
{
    a.Class<KitReader>("", "KitReader");
}
} // namespace KitReferences

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartQuietFuzzing();
    InstallEngineStartupTables();
    // The event test scripts give the manifests' event fields a script to land in; the kit reader's fields
    // take the kit's components.
    static const calvex::AssemblyEntry assemblies[] = {
        GetEngineAPIAssemblyEntry(), GetSampleGameAssemblyEntry(),
        EventScriptTests::GetEventScriptTestsAssemblyEntry(), WidgetKit::GetWidgetKitAssemblyEntry(),
        calvex::AssemblyEntry{"KitReferences.dll", &KitReferences::RegisterAssembly}};
    calvex::SetAssemblyTable(assemblies, 5);
    return StartBuildEngine() ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const std::string difference = manifestagreement::ManifestDifference(text); !difference.empty())
    {
        std::fprintf(stderr, "read block by block, the manifest differs: %s\n", difference.c_str());
        std::abort();
    }
    try
    {
        ManifestDocument manifest(std::string(text), "fuzz.toml");
        ObjectBuilder builder(manifest);
        SetPersistentManagerInterface(builder.References());
        try
        {
            builder.Build();
        }
        catch (const ManifestError&)
        {
        }
        SetPersistentManagerInterface(GetPersistentManager());
    }
    catch (const ManifestError&)
    {
    }
    return 0;
}
