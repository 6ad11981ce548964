#include "Tests/Runtime/Player/Settings/SettingsTestSupport.h"

#include "Platform/Services/Preferences.h"
#include "Platform/Services/UserDefaults.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Core/Services/CommandLine.h"
#include "Runtime/Core/Utilities/MD5.h"
#include "Runtime/Platform/iOS/HardwareReport.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/WebRequest/WebRequestRegistration.h"
#include "Tests/Runtime/WebRequest/FakeWebShell.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace
{
TEST(HardwareReportText, UrlEncodingAndVersionCleaning)
{
    const std::pair<std::string, std::string> encoded[] = {
        {"A&B c/d", "A%26B+c%2fd"},
        {"@;:<>=?\"'\\!#%+", "%40%3b%3a%3c%3e%3d%3f%22%27%5c%21%23%25%2b"},
        {std::string("\x01\x1f\x7e\x7f\xc3\xa9", 6), "%01%1f~%7f%c3%a9"},
        {"Mesa-Intel(R) 1.2_x*", "Mesa-Intel(R)+1.2_x*"},
        {"", ""},
    };
    for (const auto& [text, expected] : encoded)
        EXPECT_EQ(UrlEncodeReportValue(text), expected) << text;

    const std::tuple<const char*, const char*, const char*> versions[] = {
        {"OpenGL ES 2.0 Apple A8 GPU - 77.14", "Apple A8 GPU - 77.14", "OpenGL ES 2.0"},
        {"X Mesa 23", "Mesa 23", "X"},          // index 2: the blank before goes too
        {"XMesa 23", "Mesa 23", "XMesa 23"},    // index 1 stays
        {"Mesa 23", "Mesa 23", "Mesa 23"},      // index 0 stays
        {"OpenGL ES 3.0", "", "OpenGL ES 3.0"}, // empty driver
        {"ES", "longer than it", "ES"},         // driver longer than the version
        {"OpenGL ES 3.0 Mesa", "Intel", "OpenGL ES 3.0 Mesa"},
    };
    for (const auto& [version, driver, expected] : versions)
        EXPECT_EQ(CleanGraphicsVersion(version, driver), expected) << version;
}

TEST(HardwareReportText, BitValues)
{
    EXPECT_EQ(HardwareReportFlagBits(false, false), -1073739712);
    EXPECT_EQ(HardwareReportFlagBits(true, true), -1073739712 | 3 << 24);
    EXPECT_EQ(HardwareReportTextureBits({}), 1);
    EXPECT_EQ(HardwareReportTextureBits({12, 18, 99}), 1 | 1 << 1 | 1 << 9);
    EXPECT_EQ(HardwareReportRenderTextureBits({1, 13, 0}), 1 | 1 << 1 | 1 << 7);
}

TEST(HardwareReportText, MD5OfKnownTexts)
{
    EXPECT_EQ(MD5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(MD5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
    // Lengths around the padding's block edges.
    EXPECT_EQ(MD5Hex(std::string(55, 'a')), "ef1772b6dff9a122358552954ad0df65");
    EXPECT_EQ(MD5Hex(std::string(56, 'a')), "3b0c8ac703f828b04c6c197006d17218");
    EXPECT_EQ(MD5Hex(std::string(64, 'a')), "014842d480b571495a4a0363793f7367");
    EXPECT_EQ(MD5Hex("12345678901234567890123456789012345678901234567890123456789012345678901234567890"),
              "57edf4a22be3c955ac49da2e2107b67a");
}

HardwareReportValues GoldenValues()
{
    HardwareReportValues v;
    v.os = "iPhone OS 9.3";
    v.cpu = "arm64";
    v.graphics.renderer = "Apple A8 GPU";
    v.graphics.vendor = "Apple Inc.";
    v.graphics.version = "OpenGL ES 2.0 Apple A8 GPU - 77.14";
    v.graphics.driver = "Apple A8 GPU - 77.14";
    v.graphics.shaderLevel = 30;
    v.graphics.rendererId = 11;
    v.graphics.textureFormats = {12, 33};
    v.graphics.renderTextureFormats = {1};
    v.graphics.capabilityFlags = 1 << 3;
    v.graphics.videoMemoryMB = 255.9f;
    v.hasGraphicsDevice = true;
    v.cpuCount = 2;
    v.ramMB = 1024;
    v.screenWidth = 1334;
    v.screenHeight = 750;
    v.dpi = 326;
    v.appId = "com.Company.A&B";
    v.uuid = "0123abcd";
    v.model = "iPhone7,2";
    v.build = "1.6.0";
    return v;
}

TEST(HardwareReportText, BodyMatchesGoldenText)
{
    const std::string signing(28, 's');
    HardwareReportValues v = GoldenValues();
    const std::string hash = MD5Hex(signing + "0123abcd" + "iPhone OS 9.3" + "arm64" + "Apple A8 GPU" +
                                    "Apple Inc." + "OpenGL ES 2.0");
    EXPECT_EQ(BuildHardwareReportBody(v, signing),
              "os=iPhone+OS+9.3&cpu=arm64&gfxname=Apple+A8+GPU&gfxvendor=Apple+Inc.&gfxversion=OpenGL+ES+2.0"
              "&gfxdriver=Apple+A8+GPU+-+77.14&gfxshader=30&gfxapi=11&gfxtex=7&gfxrt=3&gfxflags=9&cpucount=2"
              "&cpufreq=0&ram=1024&vram=255&screen=1334+x+750&dpi=326&platform=8&flags=-1073739712&hash=" +
                  hash + "&appId=com.Company.A%26B&uuid=0123abcd&model=iPhone7,2&orvel=5.3.1f1&build=1.6.0");
    // No graphics device: no api key; a project identifier: its key at the end.
    v.hasGraphicsDevice = false;
    v.projectId = "p-1";
    const std::string body = BuildHardwareReportBody(v, signing);
    EXPECT_EQ(body.find("&gfxapi="), std::string::npos);
    EXPECT_EQ(body.substr(body.size() - 14), "&projectId=p-1");
    EXPECT_EQ(body.find(signing), std::string::npos) << "the signing text is never sent";
}

struct Sent
{
    std::string url;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    int released = 0;
};
Sent s_Sent;
int s_Posts = 0;

const HardwareReportTransfer kRecordingTransfer{[](const std::string& url, const std::string& body,
                                                   const std::vector<std::pair<std::string, std::string>>& h)
                                                {
                                                    ++s_Posts;
                                                    s_Sent = {url, body, h, 0};
                                                    return static_cast<void*>(&s_Sent);
                                                },
                                                [](void* transfer)
                                                { ++static_cast<Sent*>(transfer)->released; }};

class HardwareReportSend : public SettingsTest
{
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        char pattern[] = "/tmp/orvel-report-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Folder = pattern;
        UserDefaultsOpenStore((m_Folder + "/PlayerPrefs").c_str());
        GetManagerTable().SetManager(kPlayerSettingsSlot, Produce<PlayerSettings>());
        SetHardwareReportTransfer(&kRecordingTransfer);
        s_Posts = 0;
        const char* argv[] = {"player"};
        SetupCommandLine(1, argv);
    }
    void TearDown() override
    {
        ReleaseHardwareReport();
        SetHardwareReportTransfer(nullptr);
        SetHardwareReportSettings({});
        GetManagerTable().SetManager(kPlayerSettingsSlot, nullptr);
        SetupCommandLine(0, nullptr);
        UserDefaultsCloseStore();
        std::filesystem::remove_all(m_Folder);
        SettingsTest::TearDown();
    }
    std::string m_Folder;
};
} // namespace

TEST_F(HardwareReportSend, WithoutAnEndpointNothingIsSentAndTheReportStaysDue)
{
    SendHardwareReport();
    EXPECT_EQ(s_Posts, 0);
    EXPECT_FALSE(GetPreferenceBool("StatsDone", false));
    SetHardwareReportSettings({"https://stats.example/HWStats.cgi", std::string(28, 's')});
    SendHardwareReport();
    ASSERT_EQ(s_Posts, 1);
    EXPECT_TRUE(GetPreferenceBool("StatsDone", false));
    EXPECT_EQ(s_Sent.url, "https://stats.example/HWStats.cgi");
    EXPECT_EQ(s_Sent.headers, (std::vector<std::pair<std::string, std::string>>{
                                  {"Content-Type", "application/x-www-form-urlencoded"}}));
    EXPECT_EQ(s_Sent.body.rfind("os=", 0), 0u);
    SendHardwareReport(); // once per installation
    EXPECT_EQ(s_Posts, 1);
    ReleaseHardwareReport();
    EXPECT_EQ(s_Sent.released, 1);
    ReleaseHardwareReport();
    EXPECT_EQ(s_Sent.released, 1);
}

TEST_F(HardwareReportSend, BatchModeAndAnalyticsOffSendNothing)
{
    SetHardwareReportSettings({"https://stats.example/HWStats.cgi", std::string(28, 's')});
    const char* argv[] = {"player", "-batchmode"};
    SetupCommandLine(2, argv);
    SendHardwareReport();
    EXPECT_EQ(s_Posts, 0);
    EXPECT_FALSE(GetPreferenceBool("StatsDone", false));
    const char* human[] = {"player"};
    SetupCommandLine(1, human);
    GetPlayerSettings().submitAnalytics = false;
    SendHardwareReport();
    EXPECT_EQ(s_Posts, 0);
    EXPECT_FALSE(GetPreferenceBool("StatsDone", false));
}

TEST_F(HardwareReportSend, TheWebLayerPostsItAsAnEngineTransfer)
{
    FakeWebShell shell([](const FakeRequest&) { return FakeReply{}; });
    RegisterWebRequestSubsystem();
    SendHardwareReport();
    EXPECT_TRUE(shell.Requests().empty()) << "no endpoint by default";
    EXPECT_FALSE(GetPreferenceBool("StatsDone", false));

    SetHardwareReportSettings({"https://stats.example/HWStats.cgi", std::string(28, 's')});
    SendHardwareReport();
    ASSERT_EQ(shell.Requests().size(), 1u);
    const FakeRequest& sent = *shell.Requests()[0];
    EXPECT_EQ(sent.url, "https://stats.example/HWStats.cgi");
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.body.rfind("os=", 0), 0u) << sent.body;
    EXPECT_NE(sent.body.find("&orvel=5.3.1f1"), std::string::npos) << sent.body;
    std::map<std::string, std::string> headers(sent.headers.begin(), sent.headers.end());
    EXPECT_EQ(headers["Content-Type"], "application/x-www-form-urlencoded");
    EXPECT_EQ(headers["X-Orvel-Version"], "5.3.1f1") << "the transfer adds its own header";
    shell.Serve();
    EXPECT_FALSE(sent.destroyed) << "held until shutdown";
    ReleaseHardwareReport();
    EXPECT_TRUE(sent.destroyed);
}
