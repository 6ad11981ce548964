/*
 * Drives the script WWW class against a fake web shell, covering progress, headers, textures,
 * disposal and waiting. A transfer stays unfinished until m_Shell.Serve() runs, which lets a test
 * look at a request both before and after its reply. Since downloaded bytes are turned into
 * textures, the fixture also installs a recording graphics device and a fixed texture size limit,
 * both of them global state that it puts back. The text form of Hash128 is checked here as well.
 */
#include "Tests/Runtime/Mono/ScriptTestSupport.h"
#include "Tests/Runtime/WebRequest/FakeWebShell.h"

#include "Platform/Calvex/Heap.h"
#include "Platform/Calvex/InternalCall.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/Recording/RecordingGfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Mono/ScriptingObjects.h"
#include "Runtime/Player/WWW.h"
#include "Scripts/EngineAPI/Loading/WWW.h"
#include "Scripts/EngineAPI/Rendering/Texture2D.h"

namespace
{
using calvex::Ref;

// Names are compared exactly, including case. "(none)" sets a header that was not sent apart from
// one sent with an empty value.
std::string HeaderOf(const FakeRequest& request, const std::string& name)
{
    for (const auto& [key, value] : request.headers)
        if (key == name)
            return value;
    return "(none)";
}

// Textures upload to a recording device.
class WWWScript : public ScriptFixture
{
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        m_SavedMaxTextureSize = GetGraphicsCaps().maxTextureSize;
        GetGraphicsCaps().maxTextureSize = 4096;
        m_Previous = PeekGfxDevice();
        m_Device = OrvelNew<RecordingGfxDevice>(kMemGfxDevice, RecordingGfxDevice::Options{});
        SetGfxDevice(m_Device);
    }
    void TearDown() override
    {
        // The base teardown runs while the recording device is still current, so objects destroyed
        // there still find the device they were used with. Only then is the previous device put
        // back and this one deleted.
        ScriptFixture::TearDown();
        SetGfxDevice(m_Previous);
        OrvelDelete(m_Device, kMemGfxDevice);
        GetGraphicsCaps().maxTextureSize = m_SavedMaxTextureSize;
    }

    static Ref<calvex::String> Text(const char* utf8) { return calvex::NewString(std::string_view(utf8)); }

    // Each reply has the same body, which is no image; a URL containing "missing" differs only by
    // its 404 status.
    FakeWebShell m_Shell{[](const FakeRequest& request)
                         {
                             FakeReply reply;
                             reply.pieces = {"not an image"};
                             if (request.url.find("missing") != std::string::npos)
                                 reply.status = 404;
                             return reply;
                         }};
    GfxDevice* m_Previous = nullptr;
    RecordingGfxDevice* m_Device = nullptr;
    int32_t m_SavedMaxTextureSize = 0;
};

TEST_F(WWWScript, ADownloadIsDoneWithItsProgressAndAPlaceholderTexture)
{
    // The 404 goes through the same checks as the successful download: both end as done with
    // progress 1, and both give the placeholder texture.
    for (const char* url : {"http://127.0.0.1/data", "http://127.0.0.1/missing"})
    {
        Ref<OrvelEngine::WWW> www = calvex::New<OrvelEngine::WWW>(Text(url));
        EXPECT_FALSE(www->get_isDone()) << url;
        EXPECT_EQ(HeaderOf(*m_Shell.Requests().back(), "X-Orvel-Version"), "5.3.1f1");
        m_Shell.Serve();
        EXPECT_TRUE(www->get_isDone()) << url;
        EXPECT_EQ(www->get_progress(), 1.0f);
        Ref<OrvelEngine::Texture2D> texture = www->GetTexture(false);
        ASSERT_FALSE(texture.IsNull()) << "data that is no image gives the missing-image picture";
        auto* native = static_cast<Texture2D*>(GetCachedPtrFromScriptingObject(texture.Get()));
        ASSERT_NE(native, nullptr);
        // The body has no picture size of its own, so 8 by 8 is the size of the placeholder.
        EXPECT_EQ(native->GetDataWidth(), 8);
        EXPECT_EQ(native->GetDataHeight(), 8);
        // The first texture is still referenced here, so the second cannot turn up at the same
        // address by reuse.
        EXPECT_NE(www->GetTexture(false).Get(), texture.Get()) << "a new texture each call";
        EXPECT_TRUE(www->get_assetBundle().IsNull()) << "no bundle in these bytes";
        www->Dispose();
    }
}

TEST_F(WWWScript, HeaderArraysArePairsLaterNamesWinAndAnOddLastIsIgnored)
{
    // Binding the native call by its managed signature lets the test hand over raw header arrays,
    // including one of odd length.
    calvex::ICall<void(calvex::MObject*, calvex::String*, calvex::ArrayBase*, calvex::ArrayBase*)> init{
        "OrvelEngine.WWW::InitWWW(System.String,System.Byte[],System.String[])"};
    // In the first case "B" has no value after it, so no such header is sent. In the second, "A"
    // is set to "1" and then to "2", and the later value stays.
    struct Case
    {
        std::vector<const char*> headers;
        const char* a;
        const char* b;
    } cases[] = {
        {{"A", "1", "B"}, "1", "(none)"}, {{"A", "1", "A", "2"}, "2", "(none)"}, {{}, "(none)", "(none)"}};
    for (const Case& c : cases)
    {
        auto array = calvex::Array<Ref<calvex::String>>::New(int64_t(c.headers.size()));
        for (size_t i = 0; i < c.headers.size(); ++i)
            array->At(int64_t(i)) = Text(c.headers[i]);
        auto body = calvex::Array<uint8_t>::New(3);
        // The object is allocated without running a constructor, so init is the only call that
        // starts a transfer and the newest request in the shell belongs to it.
        Ref<OrvelEngine::WWW> www(
            static_cast<OrvelEngine::WWW*>(calvex::Heap::NewObject(calvex::ClassOf<OrvelEngine::WWW>())));
        init(www.Get(), Text("http://127.0.0.1/post").Get(), body.Get(), array.Get());
        const FakeRequest& request = *m_Shell.Requests().back();
        EXPECT_EQ(HeaderOf(request, "A"), c.a) << c.headers.size();
        EXPECT_EQ(HeaderOf(request, "B"), c.b) << c.headers.size();
        EXPECT_EQ(request.method, "POST") << "a body of 3 bytes";
        www->Dispose();
    }
}

TEST_F(WWWScript, DisposeTwiceDoesNothingMoreAndLaterMembersRaise)
{
    Ref<OrvelEngine::WWW> www = calvex::New<OrvelEngine::WWW>(Text("http://127.0.0.1/data"));
    // Serve has not run, so the transfer is still open when the object is disposed.
    www->Dispose();
    EXPECT_TRUE(m_Shell.Requests().back()->aborted) << "a running transfer is cancelled";
    EXPECT_TRUE(m_Shell.Requests().back()->destroyed) << "and goes with the handle's reference";
    // The handle is already cleared, so this second call has to return without raising, unlike the
    // getters below.
    www->Dispose();
    const std::string disposed = "System.NullReferenceException: WWW class has already been disposed.";
    EXPECT_EQ(Raised([&] { www->get_isDone(); }), disposed);
    EXPECT_EQ(Raised([&] { www->get_progress(); }), disposed);
    EXPECT_EQ(Raised([&] { www->GetTexture(false); }), disposed);
    EXPECT_EQ(Raised([&] { www->get_assetBundle(); }), disposed);
}

TEST_F(WWWScript, Hash128TextIsItsBytesInMemoryOrder)
{
    OrvelEngine::Hash128 hash{};
    // The first word is stored with its low byte first, as 01 00 00 00, so the text starts with
    // "01" and 30 zeros fill it up to 32 digits.
    hash.Ctor(1, 0, 0, 0);
    EXPECT_EQ(hash.ToString()->ToUtf8(), "01" + std::string(30, '0'));
    // The last word follows twelve zero bytes, which make 24 digits, and its own bytes read
    // 01000000.
    hash.Ctor(0, 0, 0, 1);
    EXPECT_EQ(hash.ToString()->ToUtf8(), std::string(24, '0') + "01000000");
}

TEST_F(WWWScript, AWaiterResumesOnceTheTransferIsDone)
{
    WWW* www = WWW::Create("http://127.0.0.1/data", nullptr, -1, StringMap(), false, Hash128(), 0);
    Orvel::GameObject* owner = MakeObject("waiter");
    // The callbacks are lambdas without captures, so they can count only in static variables.
    // These keep their values between runs, hence the reset below.
    static int resumed;
    static int cleaned;
    resumed = cleaned = 0;
    www->CallDelayedWhenDone([](Object*, void*) { ++resumed; }, owner, nullptr, [](void*) { ++cleaned; });
    // The test gives up its own reference, leaving the one held by the wait, so www must not be
    // used after this line.
    www->Release();
    // Frames alone must not resume the waiter, because nothing has been served yet.
    RunFrame();
    RunFrame();
    EXPECT_EQ(resumed, 0) << "not while the transfer runs";
    EXPECT_FALSE(m_Shell.Requests().back()->destroyed) << "the wait holds a reference";
    m_Shell.Serve();
    RunFrame();
    RunFrame();
    EXPECT_EQ(resumed, 1);
    // The cleanup callback is counted apart from the resume callback, and each must have run
    // exactly once.
    EXPECT_EQ(cleaned, 1);
    EXPECT_TRUE(m_Shell.Requests().back()->destroyed) << "the wait's reference was the last";
}
} // namespace
