#include "Runtime/Network/NetworkManager.h"
#include "Tests/Runtime/Player/Settings/SettingsTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace
{
class NetworkManagerTest : public SettingsTest
{
protected:
    static bool Logged(const std::string& text)
    {
        for (const std::string& line : Log())
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }
};

// Frames at 60 per second for two seconds: which of them carry a state pass.
std::vector<int> SendingFrames(NetworkManager& manager)
{
    std::vector<int> frames;
    for (int frame = 0; frame < 120; ++frame)
        if (manager.TakeSendPeriod(1.0f + frame / 60.0f))
            frames.push_back(frame);
    return frames;
}

TEST_F(NetworkManagerTest, SendsStateAtTheSendRateOnlyWhileAPlayerIsConnected)
{
    auto* manager = Produce<NetworkManager>();
    EXPECT_TRUE(SendingFrames(*manager).empty());

    manager->GetPlayerTable().push_back(NetworkPlayerRecord{});
    const std::vector<int> frames = SendingFrames(*manager);
    // Rate 15 at 60 frames a second: about every fourth frame, never closer.
    ASSERT_GE(frames.size(), 24u);
    ASSERT_LE(frames.size(), 31u);
    EXPECT_EQ(frames.front(), 0);
    for (size_t i = 1; i < frames.size(); ++i)
    {
        EXPECT_GE(frames[i] - frames[i - 1], 4) << i;
        EXPECT_LE(frames[i] - frames[i - 1], 5) << i;
    }
}

TEST_F(NetworkManagerTest, ServerStartsOnAnEphemeralPortAndDisconnectsBackToDefaults)
{
    auto* manager = Produce<NetworkManager>();
    EXPECT_EQ(manager->GetPeerType(), kNetworkDisconnected);
    EXPECT_EQ(manager->GetPlayerID(), kNoPlayer);
    EXPECT_EQ(manager->GetOwnPort(), 0);

    ASSERT_TRUE(manager->InitializeServer(4, 0, "127.0.0.1"));
    EXPECT_EQ(manager->GetPeerType(), kNetworkServer);
    EXPECT_EQ(manager->GetPlayerID(), 0);
    EXPECT_EQ(manager->GetSendGroupMask(), 0xFFFFFFFFu);
    EXPECT_NE(manager->GetOwnPort(), 0);
    EXPECT_EQ(manager->GetViewIDAllocator().GetOwnPlayer(), 0);

    manager->Disconnect(0, true);
    EXPECT_EQ(manager->GetPeerType(), kNetworkDisconnected);
    EXPECT_EQ(manager->GetPlayerID(), kNoPlayer);
    EXPECT_EQ(manager->GetSendGroupMask(), 0u);
    EXPECT_EQ(manager->GetOwnPort(), 0);
    EXPECT_FALSE(manager->HasConnections());
}

TEST_F(NetworkManagerTest, ASecondServerOnATakenPortFailsWithAnError)
{
    auto* first = Produce<NetworkManager>();
    ASSERT_TRUE(first->InitializeServer(1, 0, "127.0.0.1"));
    auto* second = Produce<NetworkManager>();
    EXPECT_FALSE(second->InitializeServer(1, first->GetOwnPort(), "127.0.0.1"));
    EXPECT_EQ(second->GetPeerType(), kNetworkDisconnected);
    EXPECT_TRUE(Logged("Failed to initialize network interface"));
}

TEST_F(NetworkManagerTest, ConnectStartsAClientThatStaysDisconnectedUntilTheServerAnswers)
{
    auto* server = Produce<NetworkManager>();
    ASSERT_TRUE(server->InitializeServer(1, 0, "127.0.0.1"));
    auto* client = Produce<NetworkManager>();
    EXPECT_EQ(client->Connect("127.0.0.1", server->GetOwnPort(), ""), 0);
    EXPECT_EQ(client->GetPeerType(), kNetworkDisconnected);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!server->HasConnections() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(server->HasConnections());

    EXPECT_EQ(client->Connect("no.such.host.invalid", 1, ""), -3);
    EXPECT_TRUE(Logged("Failed to connect."));
}
} // namespace
