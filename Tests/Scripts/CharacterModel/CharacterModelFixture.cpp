/*
 * Loads the widget kit and then the character library unless the process already has them, and
 * opens both for each test after the base fixture's own set-up. A helper builds managed byte
 * arrays from literal lists.
 */
#include "Tests/Scripts/CharacterModel/CharacterModelFixture.h"

#include "Scripts/CharacterModel/CharacterModelAssembly.h"
#include "Scripts/CharacterModel/CharacterTexts.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/WidgetKitAssembly.h"

void CharacterModelFixture::SetUpTestSuite()
{
    ScriptFixture::SetUpTestSuite();
    // The library links the kit, which loads first.
    if (calvex::FindImage(WidgetKit::kAssemblyFileName) == nullptr)
        calvex::LoadAssembly(WidgetKit::GetWidgetKitAssemblyEntry());
    if (calvex::FindImage(Puppet::kAssemblyFileName) == nullptr)
        calvex::LoadAssembly(Puppet::GetCharacterModelAssemblyEntry());
}

void CharacterModelFixture::SetUp()
{
    ScriptFixture::SetUp();
    OpenAssemblies(
        {"OrvelEngine.dll", "ScriptCoreTests", WidgetKit::kAssemblyFileName, Puppet::kAssemblyFileName});
}

calvex::Ref<calvex::Array<uint8_t>> CharacterModelFixture::BytesOf(std::initializer_list<uint8_t> bytes)
{
    // The length comes from the list, so the index below stays in range and an empty list gives an
    // empty array.
    calvex::Ref<calvex::Array<uint8_t>> array =
        calvex::Array<uint8_t>::New(static_cast<int64_t>(bytes.size()));
    uint32_t i = 0;
    for (uint8_t b : bytes)
        (*array)[i++] = b;
    return array;
}
