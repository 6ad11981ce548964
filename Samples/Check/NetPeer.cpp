// orvel-net-peer --connect HOST:PORT
// orvel-net-peer --hostile [--port-file FILE]
// A peer of the network sample over our networking kit alone: it packs and
// unpacks the engine's messages by hand from their layouts, never with the
// engine's packer, and links no engine code.
// --connect: a client of the sample's server. It sends the client init (131,
// version 1), prints the server init it gets ("server init: player P, batch
// size S, batches B..."), then the first initial state of the cube's view
// (scene ID 1: "cube initial X Y Z", each coordinate's bits in hexadecimal),
// and disconnects once another view's initial state has come too. Exits 1
// when an answer does not come within 10 s.
// --hostile: a server on 127.0.0.1 (its port printed as "port N" and written
// to the port file) that answers the first client init with a server init
// naming 4,294,967,295 batches, a server init cut short and a state update
// for a view no one has (scene ID 99); it prints "player still connected"
// when the player's link is up 0.5 s later, then closes it and exits.
// Bad usage exits 2.
#include "Platform/NetKitLinux/BitStream.h"
#include "Platform/NetKitLinux/KitTypes.h"
#include "Platform/NetKitLinux/Peer.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr uint8_t kInitialState = 128;
constexpr uint8_t kServerInit = 129;
constexpr uint8_t kClientInit = 131;

int Usage()
{
    std::fprintf(stderr, "usage: orvel-net-peer --connect HOST:PORT | --hostile [--port-file FILE]\n");
    return 2;
}

// The next packet within the time left, or null.
std::unique_ptr<netkit::Packet> Next(netkit::Peer& peer, std::chrono::steady_clock::time_point deadline)
{
    while (std::chrono::steady_clock::now() < deadline)
    {
        if (std::unique_ptr<netkit::Packet> packet = peer.Receive())
            return packet;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return nullptr;
}

// The 16-bit scene form: 0, 0, the prefix's 4 bits, then the 10-bit ID as the kit's right-aligned write
// lays it: its low byte, then its two high bits.
uint32_t ShortSceneID(uint16_t form)
{
    return ((form >> 2) & 0xFFu) | ((form & 0x3u) << 8);
}

uint16_t ShortSceneForm(uint32_t id)
{
    return static_cast<uint16_t>(((id & 0xFFu) << 2) | ((id >> 8) & 0x3u));
}

// One coordinate after a change bit against the empty reference: a clear bit means the value 0.
bool ReadDeltaFloat(netkit::BitStream& in, uint32_t& bits)
{
    bool sent = false;
    bits = 0;
    return in.ReadBit(sent) && (!sent || in.ReadNetworkOrder(bits));
}

// 128 of the cube's view: 27, the 64-bit time, 128, the 16-bit scene form (00, prefix 4 bits, ID 10 bits),
// then the position's three coordinates, each with its change bit.
bool ReadCubeInitialState(const netkit::Packet& packet, uint32_t position[3])
{
    netkit::BitStream in(packet.data.data(), packet.data.size());
    uint8_t marker = 0;
    uint64_t time = 0;
    uint8_t id = 0;
    uint16_t viewID = 0;
    if (!in.ReadUInt8(marker) || marker != netkit::ID_TIMESTAMP || !in.ReadNetworkOrder(time) ||
        !in.ReadUInt8(id) || id != kInitialState || !in.ReadNetworkOrder(viewID))
        return false;
    if ((viewID >> 14) != 0 || ShortSceneID(viewID) != 1 || ((viewID >> 10) & 0xF) != 0)
        return false;
    for (int i = 0; i < 3; ++i)
        if (!ReadDeltaFloat(in, position[i]))
            return false;
    return true;
}

// Closes the link and gives the notice time to go out before the host goes, so that the other side
// hears a disconnection (19) rather than waiting out its time-out.
void Leave(netkit::Peer& peer, const netkit::SystemAddress& other)
{
    peer.CloseConnection(other, true);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    peer.Shutdown(200);
}

int RunClient(const std::string& host, uint16_t port)
{
    netkit::Peer peer;
    if (!peer.Startup(1, 0, "127.0.0.1") || !peer.Connect(host, port, ""))
    {
        std::fprintf(stderr, "orvel-net-peer: cannot connect to %s:%u\n", host.c_str(), port);
        return 1;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    netkit::SystemAddress server;
    bool initialized = false;
    // The server sends every view's initial state; the peer leaves once it has the cube's and another
    // view's, so that no send of the server's meets a player already gone (a logged error there).
    bool cube = false;
    bool otherView = false;
    while (std::unique_ptr<netkit::Packet> packet = Next(peer, deadline))
    {
        if (packet->data.empty())
            continue;
        const uint8_t id = packet->data[0];
        if (id == netkit::ID_CONNECTION_REQUEST_ACCEPTED)
        {
            server = packet->systemAddress;
            netkit::BitStream init;
            init.WriteUInt8(kClientInit);
            init.WriteNetworkOrder(uint32_t{1});
            peer.Send(init, netkit::RELIABLE_ORDERED, server, false);
        }
        else if (id == kServerInit)
        {
            netkit::BitStream in(packet->data.data(), packet->data.size());
            uint32_t one = 0, serverPlayer = 0, player = 0, size = 0, count = 0;
            in.IgnoreBits(8);
            if (!in.ReadNetworkOrder(one) || !in.ReadNetworkOrder(serverPlayer) ||
                !in.ReadNetworkOrder(player) || !in.ReadNetworkOrder(size) || !in.ReadNetworkOrder(count) ||
                count > in.GetNumberOfUnreadBits() / 32)
            {
                std::fprintf(stderr, "orvel-net-peer: a malformed server init\n");
                return 1;
            }
            std::printf("server init: player %u, batch size %u, batches", player, size);
            for (uint32_t i = 0; i < count; ++i)
            {
                uint32_t batch = 0;
                in.ReadNetworkOrder(batch);
                std::printf(" %u", batch);
            }
            std::printf("\n");
            initialized = true;
        }
        else if (initialized && packet->data.size() > 9 && packet->data[0] == netkit::ID_TIMESTAMP &&
                 packet->data[9] == kInitialState)
        {
            uint32_t position[3];
            if (!ReadCubeInitialState(*packet, position))
                otherView = true;
            else if (!cube)
            {
                cube = true;
                std::printf("cube initial %08x %08x %08x\n", position[0], position[1], position[2]);
                std::fflush(stdout);
            }
            if (cube && otherView)
            {
                Leave(peer, server);
                return 0;
            }
        }
        else if (id == netkit::ID_CONNECTION_ATTEMPT_FAILED || id == netkit::ID_DISCONNECTION_NOTIFICATION ||
                 id == netkit::ID_CONNECTION_LOST)
            break;
    }
    std::fprintf(stderr, "orvel-net-peer: no %s from the server\n",
                 initialized ? "initial state" : "server init");
    return 1;
}

netkit::BitStream ServerInit(uint32_t count, uint32_t written)
{
    netkit::BitStream init;
    init.WriteUInt8(kServerInit);
    for (uint32_t value : {1u, 0u, 1u, 50u, count})
        init.WriteNetworkOrder(value);
    for (uint32_t i = 0; i < written; ++i)
        init.WriteNetworkOrder(i);
    return init;
}

int RunHostile(const std::string& portFile)
{
    netkit::Peer peer;
    if (!peer.Startup(4, 0, "127.0.0.1"))
    {
        std::fprintf(stderr, "orvel-net-peer: cannot listen on 127.0.0.1\n");
        return 1;
    }
    const uint16_t port = peer.GetOwnAddress().port;
    std::printf("port %u\n", port);
    std::fflush(stdout);
    if (!portFile.empty())
        std::ofstream(portFile) << port << "\n";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::unique_ptr<netkit::Packet> packet = Next(peer, deadline))
    {
        if (packet->data.empty() || packet->data[0] != kClientInit)
            continue;
        const netkit::SystemAddress player = packet->systemAddress;
        peer.Send(ServerInit(0xFFFFFFFFu, 2), netkit::RELIABLE_ORDERED, player, false);
        netkit::BitStream cut = ServerInit(1, 0);
        peer.Send(cut.GetData(), 10, netkit::RELIABLE_ORDERED, player, false);
        // A timestamped initial state for scene ID 99.
        netkit::BitStream state;
        state.WriteUInt8(netkit::ID_TIMESTAMP);
        state.WriteNetworkOrder(netkit::GetTimeMS());
        state.WriteUInt8(kInitialState);
        state.WriteNetworkOrder(ShortSceneForm(99));
        state.WriteNetworkOrder(uint32_t{0});
        peer.Send(state, netkit::RELIABLE_ORDERED, player, false);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        if (!peer.IsConnected(player))
        {
            std::fprintf(stderr, "orvel-net-peer: the player dropped its link\n");
            return 1;
        }
        std::printf("player still connected\n");
        std::fflush(stdout);
        Leave(peer, player);
        return 0;
    }
    std::fprintf(stderr, "orvel-net-peer: no player came\n");
    return 1;
}
} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h"))
    {
        std::printf("usage: orvel-net-peer --connect HOST:PORT | --hostile [--port-file FILE]\n");
        return 0;
    }
    if (args.size() == 2 && args[0] == "--connect")
    {
        const size_t colon = args[1].rfind(':');
        if (colon == std::string::npos)
            return Usage();
        const int port = std::atoi(args[1].c_str() + colon + 1);
        if (port <= 0 || port > 65535)
            return Usage();
        return RunClient(args[1].substr(0, colon), static_cast<uint16_t>(port));
    }
    if (!args.empty() && args[0] == "--hostile" &&
        (args.size() == 1 || (args.size() == 3 && args[1] == "--port-file")))
        return RunHostile(args.size() == 3 ? args[2] : std::string());
    return Usage();
}
