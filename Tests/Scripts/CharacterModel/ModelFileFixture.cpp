/*
 * Prepares the runtime for tests that read model files from bytes and gives them short ways to do
 * so. Input wraps the bytes, Reader puts a model reader with a chosen format version on top, and
 * Load runs the whole loader and returns the raised text. The test classes must be registered once
 * per process before SetUp opens their assembly.
 */
#include "Tests/Scripts/CharacterModel/ModelFileFixture.h"

#include "Scripts/CharacterModel/CharacterTexts.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Tests/Scripts/CharacterModel/ModelStateFixture.h"

namespace
{
constexpr const char* kTestAssembly = "CharacterModelTests.dll";

void RegisterTestAssembly(calvex::AssemblyBuilder& a)
{
    a.Class<CountingState>("", "CountingState");
    a.Class<RecordingSettings>("", "RecordingSettings");
}
} // namespace

void CountingState::Reflect(calvex::ClassBuilder<CountingState>& r)
{
    r.Field("initCalls", &CountingState::initCalls, calvex::FA::Public);
}

void CountingState::Init()
{
    // Counted before the base runs, so an initialisation that raises is counted too.
    ++initCalls;
    PuppetState::Init();
}

void ModelFileFixture::SetUpTestSuite()
{
    CharacterModelFixture::SetUpTestSuite();
    // Suites sharing this fixture run in one process, so a later one finds the assembly already
    // loaded.
    if (calvex::FindImage(kTestAssembly) == nullptr)
        calvex::LoadAssembly(calvex::AssemblyEntry{kTestAssembly, &RegisterTestAssembly});
}

void ModelFileFixture::SetUp()
{
    CharacterModelFixture::SetUp();
    OpenAssemblies({"OrvelEngine.dll", "ScriptCoreTests", WidgetKit::kAssemblyFileName,
                    Puppet::kAssemblyFileName, kTestAssembly});
}

calvex::Ref<Puppet::ByteReader> ModelFileFixture::Input(const std::vector<uint8_t>& bytes)
{
    auto array = calvex::Array<uint8_t>::New(static_cast<int64_t>(bytes.size()));
    for (size_t i = 0; i < bytes.size(); ++i)
        (*array)[static_cast<uint32_t>(i)] = bytes[i];
    return Puppet::ByteReader::New(array);
}

calvex::Ref<Puppet::PuppetReader> ModelFileFixture::Reader(const std::vector<uint8_t>& bytes, int32_t version)
{
    calvex::Ref<Puppet::PuppetReader> reader = calvex::New<Puppet::PuppetReader>(Input(bytes));
    // Set by hand because the bytes start at the record under test, with no file header read
    // first.
    reader->set_FormatVersion(version);
    return reader;
}

std::string ModelFileFixture::Load(const calvex::Ref<Puppet::PuppetModel>& model,
                                   const std::vector<uint8_t>& bytes)
{
    return Raised([&] { Puppet::PuppetModel::Load(model, Input(bytes)); });
}
