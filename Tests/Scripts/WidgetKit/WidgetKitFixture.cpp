#include "Tests/Scripts/WidgetKit/WidgetKitFixture.h"

#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/WidgetKitAssembly.h"

void WidgetKitFixture::SetUpTestSuite()
{
    ScriptFixture::SetUpTestSuite();
    if (calvex::FindImage(WidgetKit::kAssemblyFileName) == nullptr)
        calvex::LoadAssembly(WidgetKit::GetWidgetKitAssemblyEntry());
}

void WidgetKitFixture::SetUp()
{
    ScriptFixture::SetUp();
    OpenAssemblies({"OrvelEngine.dll", "ScriptCoreTests", WidgetKit::kAssemblyFileName});
}

MonoScript* WidgetKitFixture::MakeKitScript(const char* className)
{
    auto* script = static_cast<MonoScript*>(
        Object::RegisterWithNewInstanceID(ProduceObject<MonoScript>(kMemBaseObject, kCreationModeNormal)));
    script->Init("", className, WidgetKit::kManagedNamespace, WidgetKit::kAssemblyFileName, false);
    script->AfterLoad(4);
    return script;
}
