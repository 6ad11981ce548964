/*
 * Prepares the script runtime for the widget kit's tests: the kit's assembly is loaded at most
 * once for the suites that share a process, while each test opens the assemblies and starts from
 * the same fixed text settings.
 */
#include "Tests/Scripts/WidgetKit/WidgetKitFixture.h"

#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/WidgetKitAssembly.h"
#include "Scripts/WidgetKit/Core/WidgetText.h"

void WidgetKitFixture::SetUpTestSuite()
{
    ScriptFixture::SetUpTestSuite();
    // An earlier suite in the same process may have loaded the image, so it is loaded only when
    // the lookup finds none.
    if (calvex::FindImage(WidgetKit::kAssemblyFileName) == nullptr)
        calvex::LoadAssembly(WidgetKit::GetWidgetKitAssemblyEntry());
}

void WidgetKitFixture::ResetTextSettings()
{
    using WidgetKit::WidgetText;
    WidgetText::bitmapFont = nullptr;
    WidgetText::engineFont = nullptr;
    WidgetText::engineStyle = 0;
    WidgetText::symbolStyle = 0;
    WidgetText::textSize = 16;
    WidgetText::sizeScale = 1.0f;
    WidgetText::densityFactor = 1.0f;
    WidgetText::lineAlignment = 1;
    WidgetText::boxWidth = WidgetText::boxHeight = 1000000;
    WidgetText::wrapWidth = WidgetText::wrapHeight = 1000000;
    WidgetText::lineLimit = 0;
    WidgetText::parseCodes = false;
    WidgetText::extraAdvance = WidgetText::extraLineGap = 0.0f;
    WidgetText::baseColor = WidgetText::gradientLow = WidgetText::gradientHigh = {1, 1, 1, 1};
    WidgetText::useGradient = false;
    WidgetText::premultiplied = false;
    WidgetText::codeAlpha = 1.0f;
    // Called after the last assignment, so it works on the full set of defaults and not on a mix
    // with the previous test's values.
    WidgetText::Update();
}

void WidgetKitFixture::SetUp()
{
    ScriptFixture::SetUp();
    OpenAssemblies({"OrvelEngine.dll", "ScriptCoreTests", WidgetKit::kAssemblyFileName});
    // Derived fixtures call this SetUp first and choose their font and sizes afterwards; the other
    // way round, this reset would overwrite their choice.
    ResetTextSettings();
}

MonoScript* WidgetKitFixture::MakeKitScript(const char* className)
{
    auto* script = static_cast<MonoScript*>(
        Object::RegisterWithNewInstanceID(ProduceObject<MonoScript>(kMemBaseObject, kCreationModeNormal)));
    script->Init("", className, WidgetKit::kManagedNamespace, WidgetKit::kAssemblyFileName, false);
    script->AfterLoad(4);
    return script;
}
