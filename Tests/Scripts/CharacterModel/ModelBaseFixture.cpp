/*
 * Stands in for the platform that the model base loads through, serving files from memory and
 * noting each request as a line of text. AddFile stores contents as byte arrays under a path, the
 * load methods look them up there, and TakeCalls hands the noted lines to the test. SetUp
 * registers a new recording platform and makes a new model base, and TearDown puts back the
 * manager and error code that were there before.
 */
#include "Tests/Scripts/CharacterModel/ModelBaseFixture.h"

#include "Scripts/CharacterModel/CharacterTexts.h"
#include "Scripts/CharacterModel/Framework/ModelPlatform.h"
#include "Scripts/CharacterModel/Runtime/ByteReader.h"
#include "Scripts/CharacterModel/Runtime/PuppetRuntime.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"

#include <cstring>

namespace
{
using calvex::Ref;

constexpr const char* kTestAssembly = "CharacterFrameworkTests.dll";

void RegisterTestAssembly(calvex::AssemblyBuilder& a)
{
    a.Class<RecordingPlatform>("", "RecordingPlatform");
}

Ref<calvex::Array<uint8_t>> ArrayOf(const void* data, size_t size)
{
    Ref<calvex::Array<uint8_t>> array = calvex::Array<uint8_t>::New(static_cast<int64_t>(size));
    // An empty vector may give a null data pointer, which memcpy must not be handed even for zero
    // bytes.
    if (size > 0)
        std::memcpy(array->Data(), data, size);
    return array;
}

// Null gets its own marker, so a recorded line can tell a null path from an empty one.
std::string Utf8(const Ref<calvex::String>& text)
{
    return text.IsNull() ? "<null>" : text->ToUtf8();
}
} // namespace

// Declares the interface and its methods to the runtime's type system. A method added to the
// interface needs an entry here as well as the C++ override.
void RecordingPlatform::Reflect(calvex::ClassBuilder<RecordingPlatform>& r)
{
    constexpr uint16_t kImplements = calvex::MA::Public | calvex::MA::Virtual | calvex::MA::Final;
    r.Implements<Puppet::IPlatformManager>();
    r.Field("files", &RecordingPlatform::files, calvex::FA::Public);
    r.Field("calls", &RecordingPlatform::calls, calvex::FA::Public);
    r.Field("errorCode", &RecordingPlatform::errorCode, calvex::FA::Public);
    r.Method("LoadBytes", &RecordingPlatform::LoadBytes, kImplements);
    r.Method("LoadText", &RecordingPlatform::LoadText, kImplements);
    r.Method("LoadModel", &RecordingPlatform::LoadModel, kImplements);
    r.Method("LoadTexture", &RecordingPlatform::LoadTexture, kImplements);
    r.Method("Log", &RecordingPlatform::Log, kImplements);
}

void RecordingPlatform::Ctor()
{
    files = Puppet::OrderedMap::New();
    calls = calvex::List<Ref<calvex::String>>::New();
    errorCode = 0;
}

void RecordingPlatform::Record(const std::string& call)
{
    calls->Add(calvex::NewString(std::string_view(call)));
}

Ref<calvex::Array<uint8_t>> RecordingPlatform::LoadBytes(Ref<calvex::String> path)
{
    // Recorded before the lookup, so a request for a missing file shows up in the calls too.
    Record("bytes " + Utf8(path));
    Ref<calvex::MObject> found = files->Get(path);
    if (found.IsNull())
        calvex::RaiseNullReference(("no file " + Utf8(path)).c_str());
    // The cast is unchecked. It holds because AddFile stores nothing but byte arrays; a test that
    // fills the map directly must do the same.
    return Ref<calvex::Array<uint8_t>>(static_cast<calvex::Array<uint8_t>*>(found.Get()));
}

Ref<calvex::String> RecordingPlatform::LoadText(Ref<calvex::String> path)
{
    Record("text " + Utf8(path));
    Ref<calvex::MObject> found = files->Get(path);
    if (found.IsNull())
        calvex::RaiseNullReference(("no file " + Utf8(path)).c_str());
    const auto& bytes = static_cast<calvex::Array<uint8_t>&>(*found);
    // The length is passed explicitly because the stored bytes carry no terminator.
    return calvex::NewString(std::string_view(reinterpret_cast<const char*>(bytes.Data()), bytes.Length()));
}

Ref<Puppet::PuppetModel> RecordingPlatform::LoadModel(Ref<calvex::String> path)
{
    Record("model " + Utf8(path));
    Ref<calvex::MObject> found = files->Get(path);
    // Null is returned here instead of raising, which leaves the caller to report the missing
    // model.
    if (found.IsNull())
        return nullptr;
    Ref<Puppet::PuppetModel> model = calvex::New<Puppet::PuppetModel>();
    Puppet::PuppetModel::Load(model, Puppet::ByteReader::New(Ref<calvex::Array<uint8_t>>(
                                         static_cast<calvex::Array<uint8_t>*>(found.Get()))));
    // Set after the load so that it replaces whatever code the loader left. With 0 the loader's
    // own code stays in place for the caller.
    if (errorCode != 0)
        Puppet::PuppetRuntime::SetErrorCode(errorCode);
    return model;
}

void RecordingPlatform::LoadTexture(Ref<Puppet::PuppetModel> model, int32_t index, Ref<calvex::String> path)
{
    // The texture file itself is not looked up, so tests need not add one.
    Record((model.IsNull() ? "texture (no model) " : "texture ") + std::to_string(index) + " " + Utf8(path));
}

void RecordingPlatform::Log(Ref<calvex::String> text)
{
    Record("log " + Utf8(text));
}

void ModelBaseFixture::SetUpTestSuite()
{
    CharacterModelFixture::SetUpTestSuite();
    // The assembly stays loaded for the whole process, and several suites use this fixture, so
    // only the first one loads it.
    if (calvex::FindImage(kTestAssembly) == nullptr)
        calvex::LoadAssembly(calvex::AssemblyEntry{kTestAssembly, &RegisterTestAssembly});
}

void ModelBaseFixture::SetUp()
{
    CharacterModelFixture::SetUp();
    // The test assembly has to be loaded by SetUpTestSuite before it is opened here, and opened
    // before the platform object is made.
    OpenAssemblies({"OrvelEngine.dll", "ScriptCoreTests", WidgetKit::kAssemblyFileName,
                    Puppet::kAssemblyFileName, kTestAssembly});
    // Read before the recording platform is registered; afterwards the earlier manager could no
    // longer be found.
    m_PreviousManager = Puppet::ModelPlatform::GetManager();
    m_PreviousErrorCode = Puppet::PuppetRuntime::TakeErrorCode();
    platform = calvex::New<RecordingPlatform>();
    Puppet::ModelPlatform::SetManager(Ref<Puppet::IPlatformManager>(platform.Get()));
    base = calvex::New<Puppet::ModelBase>();
}

void ModelBaseFixture::TearDown()
{
    // The earlier manager goes back first, so the registration no longer refers to the recording
    // platform when the references are dropped. The base fixture is torn down last.
    Puppet::ModelPlatform::SetManager(m_PreviousManager);
    Puppet::PuppetRuntime::SetErrorCode(m_PreviousErrorCode);
    base = nullptr;
    platform = nullptr;
    m_PreviousManager = nullptr;
    CharacterModelFixture::TearDown();
}

void ModelBaseFixture::AddFile(std::string_view path, const std::vector<uint8_t>& bytes)
{
    platform->files->Set(S(path), ArrayOf(bytes.data(), bytes.size()));
}

void ModelBaseFixture::AddFile(std::string_view path, std::string_view text)
{
    // Text is stored as bytes just like binary content, so the same entry can be read by
    // LoadBytes, LoadText or LoadModel.
    platform->files->Set(S(path), ArrayOf(text.data(), text.size()));
}

std::vector<std::string> ModelBaseFixture::TakeCalls()
{
    std::vector<std::string> taken;
    for (int32_t i = 0; i < platform->calls->Count(); ++i)
        taken.push_back(Utf8(platform->calls->At(i)));
    // Clearing makes each call return just the lines recorded since the previous one.
    platform->calls->Clear();
    return taken;
}
