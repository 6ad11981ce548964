#include "Tests/Scripts/CharacterModel/CharacterModelFixture.h"

#include "Scripts/CharacterModel/CharacterModelAssembly.h"
#include "Scripts/CharacterModel/CharacterTexts.h"

void CharacterModelFixture::SetUpTestSuite()
{
    ScriptFixture::SetUpTestSuite();
    if (calvex::FindImage(Puppet::kAssemblyFileName) == nullptr)
        calvex::LoadAssembly(Puppet::GetCharacterModelAssemblyEntry());
}

void CharacterModelFixture::SetUp()
{
    ScriptFixture::SetUp();
    OpenAssemblies({"OrvelEngine.dll", "ScriptCoreTests", Puppet::kAssemblyFileName});
}

calvex::Ref<calvex::Array<uint8_t>> CharacterModelFixture::BytesOf(std::initializer_list<uint8_t> bytes)
{
    calvex::Ref<calvex::Array<uint8_t>> array =
        calvex::Array<uint8_t>::New(static_cast<int64_t>(bytes.size()));
    uint32_t i = 0;
    for (uint8_t b : bytes)
        (*array)[i++] = b;
    return array;
}
