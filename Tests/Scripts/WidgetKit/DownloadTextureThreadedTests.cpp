// The texture download example against a loopback HTTP server on another thread, over the shell's
// web connection as a player runs it.
#include "Tests/Scripts/WidgetKit/KitSceneFixture.h"

#include "Classes/OrvelWWWConnectionDelegate.h"
#include "Platform/AppKitLinux/RunLoop.h"
#include "Platform/AppKitLinux/URLLoading.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/Recording/RecordingGfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Platform/iOS/ShellCallbacks.h"
#include "Runtime/WebRequest/WebRequestRegistration.h"
#include "Scripts/WidgetKit/Core/UITexture.h"
#include "Scripts/WidgetKit/Examples/DownloadTexture.h"
#include "Tests/Scripts/WidgetKit/ImageServer.h"

#include <chrono>
#include <string>
#include <thread>

namespace
{
using calvex::Ref;

// Each test runs with a recording graphics device, a fixed texture size limit and the shell's web
// connection in place of the process-wide ones, and gives them back afterwards.
class DownloadTextureThreadedTest : public KitSceneFixture
{
protected:
    void SetUp() override
    {
        KitSceneFixture::SetUp();
        EnableScriptComponents();
        m_SavedMaxTextureSize = GetGraphicsCaps().maxTextureSize;
        GetGraphicsCaps().maxTextureSize = 4096;
        m_Previous = PeekGfxDevice();
        m_Device = OrvelNew<RecordingGfxDevice>(kMemGfxDevice, RecordingGfxDevice::Options{});
        SetGfxDevice(m_Device);
        appkit::RunLoop::Main().Reset();
        m_Saved = GetShellCallbacks();
        // The table is copied and one entry replaced, so the other callbacks stay as they were and
        // the saved copy can be put back whole.
        ShellCallbacks callbacks = m_Saved;
        callbacks.webConnection = &ShellWebConnectionTable();
        SetShellCallbacks(callbacks);
        RegisterWebRequestSubsystem();
    }
    void TearDown() override
    {
        // The base fixture is torn down while the recording device is still current. The previous
        // device is then made current before the recording one is deleted, so the current device
        // does not point at freed memory.
        KitSceneFixture::TearDown();
        SetShellCallbacks(m_Saved);
        appkit::RunLoop::Main().Reset();
        SetGfxDevice(m_Previous);
        OrvelDelete(m_Device, kMemGfxDevice);
        GetGraphicsCaps().maxTextureSize = m_SavedMaxTextureSize;
    }

    // The widget once its download has set a texture (frames for up to five seconds).
    Ref<WidgetKit::UITexture> Download(const std::string& path)
    {
        Ref<OrvelEngine::GameObject> object = Object("Picture");
        // The object is inactive while it is put together, so the url is set before activation
        // lets the download component run.
        object->SetActive(false);
        Ref<WidgetKit::UITexture> widget = AddKit<WidgetKit::UITexture>(object, "UITexture");
        Ref<WidgetKit::DownloadTexture> download =
            AddKit<WidgetKit::DownloadTexture>(object, "DownloadTexture");
        download->url = calvex::NewString(m_Server.URL(path));
        object->SetActive(true);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // Polls until the component has a texture or the deadline passes. The widget is returned
        // in both cases, so callers assert on its texture to notice a timeout.
        while (download->texture.IsNull() && std::chrono::steady_clock::now() < end)
        {
            // The connection's answers reach the main thread through its run loop, as in a player.
            appkit::RunLoop::Main().RunPendingWork();
            RunFrame();
            // The short sleep gives the server's thread time to answer and keeps the loop from
            // spinning.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return widget;
    }

    // The cast is unchecked, so the texture passed in has to be a Texture2D.
    static Texture2D* Native(const Ref<OrvelEngine::Texture>& texture)
    {
        return static_cast<Texture2D*>(GetCachedPtrFromScriptingObject(texture.Get()));
    }

    ShellCallbacks m_Saved;
    ImageServer m_Server;
    GfxDevice* m_Previous = nullptr;
    RecordingGfxDevice* m_Device = nullptr;
    int32_t m_SavedMaxTextureSize = 0;
};

TEST_F(DownloadTextureThreadedTest, TheServedImageBecomesTheWidgetsTexturePixelPerfect)
{
    Ref<WidgetKit::UITexture> widget = Download("/image.png");
    Ref<OrvelEngine::Texture> texture = widget->GetMainTexture();
    ASSERT_FALSE(texture.IsNull());
    Texture2D* native = Native(texture);
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(native->GetDataWidth(), 6);
    EXPECT_EQ(native->GetDataHeight(), 4);
    // A widget is created with a size of its own, so 6 x 4 here means that it was resized to the
    // image.
    EXPECT_EQ(widget->GetWidth(), 6);
    EXPECT_EQ(widget->GetHeight(), 4);
}

TEST_F(DownloadTextureThreadedTest, AMissingImageGivesThePlaceholder)
{
    Ref<WidgetKit::UITexture> widget = Download("/missing.png");
    Ref<OrvelEngine::Texture> texture = widget->GetMainTexture();
    ASSERT_FALSE(texture.IsNull());
    // The 8 x 8 size tells the placeholder from the 6 x 4 image of the test above.
    EXPECT_EQ(Native(texture)->GetDataWidth(), 8);
    EXPECT_EQ(Native(texture)->GetDataHeight(), 8);
    EXPECT_EQ(widget->GetWidth(), 8) << "pixel-perfect to the placeholder";
}
} // namespace
