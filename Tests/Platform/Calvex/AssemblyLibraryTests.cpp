#include "Platform/Calvex/AssemblyLibrary.h"

#include "Platform/Calvex/AssemblyLibraryEntry.h"
#include "Platform/Calvex/Boxed.h"
#include "Platform/Calvex/Calvex.h"
#include "Platform/Calvex/LibraryDigests.h"
#include "Platform/Calvex/SharedObjectFile.h"
#include "Runtime/Scripting/Bindings/IncludedInternalCalls.h"
#include "Scripts/EngineAPI/EngineAPI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// The built libraries are loaded from where they were built, so a library is the same file (and the
// same mapping) in every test; damaged files are written into a folder of the test's own.
const std::string kLibraries = ORVEL_SCRIPT_LIBRARY_DIR;

std::string Built(const char* fileName)
{
    return kLibraries + "/" + fileName;
}

std::string VersionText(uint32_t version)
{
    return std::to_string(version >> 16) + "." + std::to_string((version >> 8) & 0xff) + "." +
           std::to_string(version & 0xff);
}

// The ELF header of a shared object, marked as a file of another type (ET_REL, ET_EXEC).
std::string OfFileType(const std::string& sharedObject, char type)
{
    std::string header = sharedObject.substr(0, 64);
    header[16] = type; // e_type, little-endian
    header[17] = 0;
    return header;
}

// A byte in the middle of the file changed.
std::string Damaged(std::string bytes)
{
    bytes[bytes.size() / 2] ^= 0x20;
    return bytes;
}

std::string Sha256(const std::string& path)
{
    std::string digest, why;
    EXPECT_TRUE(calvex::FileSha256Text(path, digest, why)) << why;
    return digest;
}

class AssemblyLibraryTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        RegisterIncludedInternalCalls();
        calvex::StartRuntime(calvex::RuntimeOptions{"CALVEX Root Domain", "v2.0.50727", "", ""});
        if (calvex::FindImage("OrvelEngine.dll") == nullptr)
            calvex::LoadAssembly(GetEngineAPIAssemblyEntry());
    }
    void SetUp() override
    {
        char pattern[] = "/tmp/orvel-libraries-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Folder = pattern;
    }
    void TearDown() override { fs::remove_all(m_Folder); }

    std::string Write(const char* fileName, const std::string& bytes) const
    {
        const std::string path = m_Folder + "/" + fileName;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    static std::string Bytes(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }

    std::string m_Folder;
};

TEST_F(AssemblyLibraryTest, TheFileOfAnAssemblyIsItsPlainNameWithoutTheEndingAndSo)
{
    EXPECT_EQ(calvex::AssemblyLibraryFileName("Game.dll"), "Game.so");
    EXPECT_EQ(calvex::AssemblyLibraryFileName("Game.exe"), "Game.so");
    EXPECT_EQ(calvex::AssemblyLibraryFileName("Game"), "Game.so");
    EXPECT_EQ(calvex::AssemblyLibraryFileName("Widget.Kit.dll"), "Widget.Kit.so");
    EXPECT_TRUE(calvex::AssemblyNameMatches("Game", "Game.exe"));
    EXPECT_TRUE(calvex::AssemblyNameMatches("Game.dll", "Game.dll"));
    EXPECT_FALSE(calvex::AssemblyNameMatches("Game.dll", "Game"));
    EXPECT_FALSE(calvex::AssemblyNameMatches("Game", "Gamer.dll"));
    EXPECT_TRUE(calvex::IsPlainAssemblyName("Game.dll"));
    using namespace std::string_view_literals;
    for (const std::string_view name : {""sv, "."sv, ".."sv, "../Game.dll"sv, "a/b"sv, "a\\b"sv, "a\0b"sv})
        EXPECT_FALSE(calvex::IsPlainAssemblyName(name)) << name;
}

// Every refusal leaves the runtime as it was: no image, no class of any requested library.
TEST_F(AssemblyLibraryTest, ALibraryThatCannotBeLoadedIsRefusedWithItsReasonAndNothingIsRegistered)
{
    const std::string base = Bytes(Built("LoaderBase.so"));
    ASSERT_GT(base.size(), 4096u);
    // LoaderOrphan.so needs LoaderLost.so by its link alone, not by its note.
    std::filesystem::create_directory(m_Folder + "/beside");
    Write("beside/LoaderLost.so", Bytes(Built("LoaderLost.so")));
    const struct
    {
        const char* what;
        std::vector<calvex::AssemblyLibraryRequest> requests;
        size_t failing;
        std::string message;
    } cases[] = {
        {"another SDK",
         {{"LoaderOtherSdk.dll", Built("LoaderOtherSdk.so")}},
         0,
         "built with SDK " + VersionText(calvex::kSdkVersion + 1) + ", this program's is " +
             VersionText(calvex::kSdkVersion)},
        {"no entry function",
         {{"LoaderNoEntry.dll", Built("LoaderNoEntry.so")}},
         0,
         "defines no entry function OrvelScriptAssemblyEntry"},
        {"two assemblies of one name",
         {{"LoaderBase.dll", Built("LoaderBase.so")}, {"LoaderBase", Built("LoaderTwin.so")}},
         1,
         "two assemblies are named \"LoaderBase.dll\""},
        {"another assembly than asked for",
         {{"Game.dll", Built("LoaderBase.so")}},
         0,
         "holds assembly \"LoaderBase.dll\", not assembly \"Game.dll\""},
        {"not a shared object",
         {{"Text.dll", Write("Text.so", "not a library\n")}},
         0,
         "not a shared object"},
        {"an older SDK",
         {{"LoaderOlderSdk.dll", Built("LoaderOlderSdk.so")}},
         0,
         "built with SDK " + VersionText(calvex::kSdkVersion - 1) + ", this program's is " +
             VersionText(calvex::kSdkVersion)},
        // A lookup through its handle would find the entry of LoaderBase.so, which it needs.
        {"no entry of its own",
         {{"LoaderBorrower.dll", Built("LoaderBorrower.so")}, {"LoaderBase.dll", Built("LoaderBase.so")}},
         0,
         "defines no entry function OrvelScriptAssemblyEntry"},
        {"a relocatable file",
         {{"Relocatable.dll", Write("Relocatable.so", OfFileType(base, 1))}},
         0,
         "not a shared object (ELF file type 1)"},
        {"an executable",
         {{"Executable.dll", Write("Executable.so", OfFileType(base, 2))}},
         0,
         "not a shared object (ELF file type 2)"},
        // One byte the ELF check does not read: the recorded digest tells.
        {"a damaged byte",
         {{"LoaderBase.dll", Write("Damaged.so", Damaged(base)), Sha256(Built("LoaderBase.so"))}},
         0,
         "damaged: its SHA-256 is "},
        // The dynamic linker would take it from beside the library, unchecked.
        {"a dependency in its folder that the list does not name",
         {{"LoaderOrphan.dll", Write("beside/LoaderOrphan.so", Bytes(Built("LoaderOrphan.so")))}},
         0,
         "needs the script library LoaderLost.so beside it, which is no assembly of the list"},
        // Its note names the library, which the refusal says, whether or not the linker kept the need.
        {"a library it builds on in its folder that the list does not name",
         {{"LoaderKin.dll", Write("LoaderKin.so", Bytes(Built("LoaderKin.so")))}},
         0,
         "needs the script library LoaderBase.so (it builds on it), which is no assembly of the list"},
        {"truncated in its segments", {{"Cut.dll", Write("Cut.so", base.substr(0, 4096))}}, 0, "truncated: "},
        {"truncated before its section headers",
         {{"Short.dll", Write("Short.so", base.substr(0, base.size() - 1))}},
         0,
         "truncated: its section headers reach byte " + std::to_string(base.size())},
        {"a dependency missing from its folder",
         {{"LoaderOrphan.dll", Write("LoaderOrphan.so", Bytes(Built("LoaderOrphan.so")))}},
         0,
         "cannot load: LoaderLost.so: cannot open shared object file"},
        {"no file", {{"Absent.dll", m_Folder + "/Absent.so"}}, 0, "no such file"},
        {"a shader without a source",
         {{"LoaderSourcelessShader.dll", Built("LoaderSourcelessShader.so")}},
         0,
         "its shader 1 has no file name or no source"},
        // Its entry names LoaderBase.so, although its file does not.
        {"a library it builds on left out",
         {{"LoaderHeir.dll", Built("LoaderHeir.so")}},
         0,
         "needs the script library LoaderBase.so (it builds on it), which is no assembly of the list"},
        {"libraries that need each other",
         {{"LoaderCycleA", Built("LoaderCycleA.so")}, {"LoaderCycleB", Built("LoaderCycleB.so")}},
         0,
         "script libraries need each other in a cycle: LoaderCycleA.so -> LoaderCycleB.so -> "
         "LoaderCycleA.so"},
        // A later request's fault stops the earlier ones too.
        {"a bad one after a good one",
         {{"LoaderGame", Built("LoaderGame.so")},
          {"LoaderBase.dll", Built("LoaderBase.so")},
          {"LoaderNoEntry.dll", Built("LoaderNoEntry.so")}},
         2,
         "defines no entry function"},
    };
    Write("LoaderBase.so", base); // beside the copy of LoaderKin.so
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        unsetenv("ORVEL_LOADER_MAPPED");
        const size_t imagesBefore = calvex::LoadedImages().size();
        const bool gameBefore = calvex::FindImage("LoaderGame.dll") != nullptr;
        calvex::AssemblyLibraryFailure failure;
        EXPECT_FALSE(calvex::LoadAssemblyLibraries(c.requests, failure));
        EXPECT_EQ(failure.request, c.failing);
        EXPECT_EQ(failure.message.rfind(c.requests[c.failing].path + ": ", 0), 0u) << failure.message;
        EXPECT_NE(failure.message.find(c.message), std::string::npos) << failure.message;
        EXPECT_EQ(calvex::LoadedImages().size(), imagesBefore);
        EXPECT_EQ(calvex::FindImage("LoaderGame.dll") != nullptr, gameBefore);
        EXPECT_EQ(getenv("ORVEL_LOADER_MAPPED"), nullptr) << "a refused library's constructor ran";
    }
}

// Listed before what they need, the game libraries load after their base library: LoaderGame's class
// derives from the base's and calls into it, LoaderHeir's derives from it and calls nothing of it (so
// the linker recorded no need of it). Loading the same libraries again changes nothing.
TEST_F(AssemblyLibraryTest, ALibraryLoadsAfterTheLibraryItNeedsAndTheirClassesWorkTogether)
{
    calvex::SharedObjectFile heirFile;
    std::string why;
    ASSERT_TRUE(calvex::ReadSharedObjectFile(Built("LoaderHeir.so"), heirFile, why)) << why;
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    // The sanitizers' link keeps every need its command line names, so only the plain build shows the fault.
    ASSERT_EQ(std::count(heirFile.needed.begin(), heirFile.needed.end(), "LoaderBase.so"), 0)
        << "LoaderHeir.so shows no more the fault it was made for";
#endif
    const std::vector<calvex::AssemblyLibraryRequest> requests = {
        {"LoaderHeir.dll", Built("LoaderHeir.so")},
        {"LoaderGame", Built("LoaderGame.so"), Sha256(Built("LoaderGame.so"))},
        {"LoaderBase.dll", Built("LoaderBase.so")}};
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        calvex::AssemblyLibraryFailure failure;
        ASSERT_TRUE(calvex::LoadAssemblyLibraries(requests, failure)) << failure.message;
        const calvex::Image* game = calvex::FindAssemblyImage("LoaderGame");
        const calvex::Image* base = calvex::FindAssemblyImage("LoaderBase");
        ASSERT_NE(game, nullptr);
        ASSERT_NE(base, nullptr);
        EXPECT_TRUE(calvex::IsLibraryAssembly(game));
        EXPECT_FALSE(calvex::IsLibraryAssembly(calvex::FindImage("OrvelEngine.dll")));
        const auto& images = calvex::LoadedImages();
        EXPECT_EQ(std::count(images.begin(), images.end(), game), 1);
        EXPECT_LT(std::find(images.begin(), images.end(), base),
                  std::find(images.begin(), images.end(), game));

        const calvex::ClassInfo* derived = calvex::FindClassInImage(game, "LoaderTests", "Derived");
        const calvex::ClassInfo* baseClass = calvex::FindClassInImage(base, "LoaderTests", "Base");
        ASSERT_NE(derived, nullptr);
        EXPECT_TRUE(calvex::IsSubclassOf(derived, baseClass));
        EXPECT_TRUE(calvex::IsSubclassOf(derived, calvex::ClassOf<OrvelEngine::MonoBehaviour>()));
        calvex::Ref<calvex::MObject> exception;
        calvex::MObject* answer =
            calvex::Invoke(calvex::FindOwnMethod(derived, "Answer", 0), nullptr, nullptr, &exception);
        ASSERT_NE(answer, nullptr);
        EXPECT_EQ(*static_cast<int32_t*>(calvex::Unbox(answer)), 43);

        const calvex::Image* heir = calvex::FindAssemblyImage("LoaderHeir.dll");
        ASSERT_NE(heir, nullptr);
        EXPECT_LT(std::find(images.begin(), images.end(), base),
                  std::find(images.begin(), images.end(), heir));
        const calvex::ClassInfo* heirClass = calvex::FindClassInImage(heir, "LoaderTests", "Heir");
        ASSERT_NE(heirClass, nullptr);
        EXPECT_TRUE(calvex::IsSubclassOf(heirClass, baseClass));
        EXPECT_TRUE(calvex::IsSubclassOf(heirClass, calvex::ClassOf<OrvelEngine::MonoBehaviour>()));
    }
}

// A library's shaders export hands out its shaders in order; a library without one, LoaderShaderUser.so,
// carries none though it builds on (and its handle's lookup would find the export of) LoaderShaders.so,
// and LoaderGame.so, of before the export existed, loads as it did.
TEST_F(AssemblyLibraryTest, ALibraryHandsOutTheShadersOfItsOwnExportAndOthersCarryNone)
{
    const std::vector<calvex::AssemblyLibraryRequest> requests = {
        {"LoaderShaderUser.dll", Built("LoaderShaderUser.so")},
        {"LoaderShaders.dll", Built("LoaderShaders.so")},
        {"LoaderGame", Built("LoaderGame.so")},
        {"LoaderBase.dll", Built("LoaderBase.so")}};
    calvex::AssemblyLibraryFailure failure;
    ASSERT_TRUE(calvex::LoadAssemblyLibraries(requests, failure)) << failure.message;
    const auto shaders = calvex::AssemblyLibraryShaders(calvex::FindAssemblyImage("LoaderShaders.dll"));
    ASSERT_EQ(shaders.size(), 1u);
    EXPECT_STREQ(shaders[0].fileName, "Flat.shader");
    EXPECT_EQ(std::string(shaders[0].source).rfind("Shader \"Tests/Library Flat\"", 0), 0u);
    for (const char* carrying : {"LoaderShaderUser.dll", "LoaderGame", "LoaderBase.dll", "OrvelEngine.dll"})
    {
        const calvex::Image* image = calvex::FindAssemblyImage(carrying);
        ASSERT_NE(image, nullptr) << carrying;
        EXPECT_TRUE(calvex::AssemblyLibraryShaders(image).empty()) << carrying;
    }
    EXPECT_TRUE(calvex::AssemblyLibraryShaders(nullptr).empty());
}
} // namespace
