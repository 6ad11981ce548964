#pragma once

#include "Platform/NetKitLinux/NatTypeDetectionClient.h"
#include "Platform/NetKitLinux/Peer.h"

#include <functional>
#include <memory>

// A connection test against a connection tester, on a peer of its own. Mode
// 1 asks which NAT type sits in front of this machine; any other positive
// mode asks the tester to reach this machine's own port from outside. Each
// Update answers the status: -1 no result yet, -2 an error or no result in
// 61 s, 2 reachable from outside (or NAT type 0), 3 the tester answered it
// could not reach us, 5 to 8 the NAT types 3, 4, 1 and 2. Once a result is
// in, the mode is 0 and the status stays.
class ConnectionTester
{
public:
    using Clock = std::function<double()>; // wall-clock seconds
    static constexpr double kTimeoutSeconds = 61.0;

    // ownPort: the manager's own port the external test names (0 when its peer is not active).
    ConnectionTester(const netkit::SystemAddress& tester, int32_t mode, std::function<uint16_t()> ownPort,
                     Clock clock);
    ~ConnectionTester();
    ConnectionTester(const ConnectionTester&) = delete;
    ConnectionTester& operator=(const ConnectionTester&) = delete;

    // Starts the tester's peer and connects to the tester; false (logged, status -2) when it cannot.
    bool Connect();
    int32_t Update();
    void StartTest();
    // The tester reached the manager's own peer (its incoming connection).
    void ReachedFromOutside();
    // One packet the tester's peer received (Update hands each on).
    void HandlePacket(const netkit::Packet& packet);
    int32_t GetStatus() const { return m_Status; }
    int32_t GetMode() const { return m_Mode; }
    const netkit::SystemAddress& GetTesterAddress() const { return m_TesterAddress; }

private:
    void Finish(int32_t status);

    int32_t m_Status = -1;
    int32_t m_Mode = 0;
    std::unique_ptr<netkit::Peer> m_Peer = std::make_unique<netkit::Peer>();
    std::unique_ptr<netkit::NatTypeDetectionClient> m_NatTypeDetection =
        std::make_unique<netkit::NatTypeDetectionClient>();
    netkit::SystemAddress m_TesterAddress;
    std::function<uint16_t()> m_OwnPort;
    Clock m_Clock;
    double m_StartTime = 0.0;
};
