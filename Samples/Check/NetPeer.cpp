// orvel-net-peer --connect HOST:PORT
// orvel-net-peer --hostile [--port-file FILE]
// orvel-net-peer --rpc-client HOST:PORT --go-file FILE
// orvel-net-peer --refused-calls HOST:PORT
// orvel-net-peer --relay-proxy | --facilitator | --master-server [--port-file FILE]
// orvel-net-peer --tester [--nat-type N] [--unreachable] [--port-file FILE]
// A peer of the network sample over our networking kit alone: it packs and
// unpacks the engine's messages by hand from their layouts, never with the
// engine's packer, and links no engine code.
// --connect: a client of the sample's server. It sends the client init (131,
// version 1), prints the server init it gets ("server init: player P, batch
// size S, batches B..."), then the first initial state of the cube's view
// (scene ID 1: "cube initial X Y Z", each coordinate's bits in hexadecimal),
// and disconnects once another view's initial state has come too; a network
// instantiation the server passes on before is printed as "instantiate BITS
// HEX" (its argument bits). Exits 1 when an answer does not come within 10 s.
// --hostile: a server on 127.0.0.1 (its port printed as "port N" and written
// to the port file) that answers the first client init with a server init
// naming 4,294,967,295 batches, a server init cut short and a state update
// for a view no one has (scene ID 99); it prints "player still connected"
// when the player's link is up 0.5 s later, then closes it and exits.
// --rpc-client: a client of the sample's server that, after the server
// init, asks for a network instantiation of "Coin" (GUID 1 2 3 0xa0, at
// 1 2 3, views 60 and 61), which the server keeps for players joining later,
// and prints "instantiate sent BITS HEX" (its argument bits). Once the go
// file exists (within 20 s) it calls the cube's "Hit" with 7 0.5 "abc" for
// everyone, with 8 0.25 "one" for player 2 alone, destroys view 60, prints
// "destroy sent" and leaves.
// --refused-calls: a client of the sample's server that sends it the calls
// it must refuse, after one it runs (see RunRefusedCalls).
// --relay-proxy, --facilitator, --tester, --master-server: the stand-in of that outside
// service (Samples/Check/NetPeerServices.h) on 127.0.0.1 until SIGTERM or
// SIGINT, its port printed as "port N" and written to the port file. The
// tester answers NAT type N (none without --nat-type) and, with
// --unreachable, that it could not reach the asking peer.
// Bad usage exits 2.
#include "Platform/NetKitLinux/BitStream.h"
#include "Platform/NetKitLinux/KitTypes.h"
#include "Platform/NetKitLinux/Peer.h"
#include "Samples/Check/NetPeerMasterServer.h"
#include "Samples/Check/NetPeerServices.h"

#include <chrono>
#include <csignal>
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
constexpr const char* kUsage = "usage: orvel-net-peer --connect HOST:PORT | --hostile [--port-file FILE] | "
                               "--rpc-client HOST:PORT --go-file FILE | --refused-calls HOST:PORT |\n"
                               "       --relay-proxy | --facilitator | --master-server [--port-file FILE] |\n"
                               "       --tester [--nat-type N] [--unreachable] [--port-file FILE]\n";

volatile std::sig_atomic_t g_Stop = 0;

int Usage()
{
    std::fprintf(stderr, "%s", kUsage);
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

// The bit count and the bytes in hexadecimal, the last one's unused bits clear.
std::string Bits(const uint8_t* data, uint32_t bitCount)
{
    std::string text = std::to_string(bitCount) + " ";
    for (uint32_t i = 0; i < (bitCount + 7) / 8; ++i)
    {
        uint8_t byte = data[i];
        if (i == bitCount / 8)
            byte &= static_cast<uint8_t>(0xFF00u >> (bitCount % 8));
        char two[3];
        std::snprintf(two, sizeof(two), "%02x", byte);
        text += two;
    }
    return text;
}

int RunClient(const std::string& host, uint16_t port)
{
    netkit::Peer peer;
    peer.RegisterProcedure("__RPCNetworkInstantiate", [](const netkit::ProcedureCall& call)
                           { std::printf("instantiate %s\n", Bits(call.bits, call.bitCount).c_str()); });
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
        else if (id == netkit::ID_RPC)
            peer.HandleCallPacket(packet->data.data(), static_cast<uint32_t>(packet->data.size()),
                                  packet->systemAddress);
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

// A field of the engine's packed forms: the value's low bits, right-aligned.
void WriteField(netkit::BitStream& out, uint32_t value, uint32_t bits)
{
    const uint8_t memory[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                               static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    out.WriteBits(memory, bits, true);
}

// An allocated view ID below 16,384: 0, 1, then 14 bits.
void WriteAllocatedViewID(netkit::BitStream& out, uint32_t id)
{
    out.WriteBit(false);
    out.WriteBit(true);
    WriteField(out, id, 14);
}

void WriteFloat(netkit::BitStream& out, float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    out.WriteNetworkOrder(bits);
}

// A script call's arguments: the cube's view (scene ID 1, 16-bit form), the 3 bits of the receivers, for
// receivers 3 the relay bit and the target player, then Hit's int, float and string.
netkit::BitStream HitCall(uint8_t receivers, int32_t target, int32_t damage, float scale,
                          const std::string& text, uint32_t sceneID = 1)
{
    netkit::BitStream out;
    out.WriteBit(false);
    out.WriteBit(false);
    WriteField(out, 0, 4);
    WriteField(out, sceneID, 10);
    out.WriteBits(&receivers, 3);
    if (receivers == 3)
    {
        out.WriteBit(true);
        out.WriteNetworkOrder(static_cast<uint32_t>(target));
    }
    out.WriteNetworkOrder(static_cast<uint32_t>(damage));
    WriteFloat(out, scale);
    netkit::EncodeString(text, out);
    return out;
}

// The instantiation: group 0, the GUID's four words, 255 (the prefab itself), the position 1 2 3, the
// rotation 0 0 0 1, then the view IDs' count and the IDs (60 and 61, or 62 alone).
netkit::BitStream InstantiateCall(bool oneViewID = false)
{
    netkit::BitStream out;
    out.WriteNetworkOrder(uint32_t{0});
    for (uint32_t word : {1u, 2u, 3u, 0xa0u})
        out.WriteNetworkOrder(word);
    const uint8_t whole = 255;
    out.WriteBits(&whole, 8);
    for (float value : {1.0f, 2.0f, 3.0f, 0.0f, 0.0f, 0.0f, 1.0f})
        WriteFloat(out, value);
    if (oneViewID)
    {
        out.WriteNetworkOrder(uint32_t{1});
        WriteAllocatedViewID(out, 62);
        return out;
    }
    out.WriteNetworkOrder(uint32_t{2});
    WriteAllocatedViewID(out, 60);
    WriteAllocatedViewID(out, 61);
    return out;
}

// Reads and drops what comes until the time is up.
void Drain(netkit::Peer& peer, std::chrono::milliseconds time)
{
    const auto until = std::chrono::steady_clock::now() + time;
    while (Next(peer, until))
    {
    }
}

// Connects to the server at host:port and sends the client init; false (said on stderr) without a server
// init within 10 s.
bool JoinServer(netkit::Peer& peer, const std::string& host, uint16_t port, netkit::SystemAddress& server)
{
    if (!peer.Startup(1, 0, "127.0.0.1") || !peer.Connect(host, port, ""))
    {
        std::fprintf(stderr, "orvel-net-peer: cannot connect to %s:%u\n", host.c_str(), port);
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;)
    {
        std::unique_ptr<netkit::Packet> packet = Next(peer, deadline);
        if (!packet)
        {
            std::fprintf(stderr, "orvel-net-peer: no server init\n");
            return false;
        }
        if (packet->data.empty())
            continue;
        if (packet->data[0] == netkit::ID_CONNECTION_REQUEST_ACCEPTED)
        {
            server = packet->systemAddress;
            netkit::BitStream init;
            init.WriteUInt8(kClientInit);
            init.WriteNetworkOrder(uint32_t{1});
            peer.Send(init, netkit::RELIABLE_ORDERED, server, false);
        }
        if (packet->data[0] == kServerInit)
            return true;
    }
}

int RunRPCClient(const std::string& host, uint16_t port, const std::string& goFile)
{
    netkit::Peer peer;
    netkit::SystemAddress server;
    if (!JoinServer(peer, host, port, server))
        return 1;
    const auto call = [&](const char* name, const netkit::BitStream& arguments) {
        return peer.CallProcedure(name, arguments, netkit::RELIABLE_ORDERED, server, false,
                                  netkit::GetTimeMS());
    };
    const netkit::BitStream instantiate = InstantiateCall();
    if (!call("__RPCNetworkInstantiate", instantiate))
    {
        std::fprintf(stderr, "orvel-net-peer: the instantiation did not go out\n");
        return 1;
    }
    std::printf("instantiate sent %s\n",
                Bits(instantiate.GetData(), instantiate.GetNumberOfBitsUsed()).c_str());
    std::fflush(stdout);
    // A later player under a sanitizer may take seconds to start.
    const auto goDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!std::ifstream(goFile))
    {
        if (std::chrono::steady_clock::now() > goDeadline)
        {
            std::fprintf(stderr, "orvel-net-peer: no go file %s\n", goFile.c_str());
            return 1;
        }
        Drain(peer, std::chrono::milliseconds(20));
    }
    netkit::BitStream destroy;
    WriteAllocatedViewID(destroy, 60);
    if (!call("Hit", HitCall(1, 0, 7, 0.5f, "abc")) || !call("Hit", HitCall(3, 2, 8, 0.25f, "one")) ||
        !call("__RPCNetworkDestroy", destroy))
    {
        std::fprintf(stderr, "orvel-net-peer: a call did not go out\n");
        return 1;
    }
    std::printf("destroy sent\n");
    std::fflush(stdout);
    Drain(peer, std::chrono::milliseconds(300));
    Leave(peer, server);
    return 0;
}
// The calls the server must refuse, each after the first, which it runs: "Hit" for the server alone
// (its time stamp printed as "hit sent at MS"), "Miss" on the cube (a name a script has without the
// mark), "Precise" (a double parameter), "Hit" for a view no one has (scene ID 99) and an instantiation
// with one view ID for the coin's two views. Then it leaves.
int RunRefusedCalls(const std::string& host, uint16_t port)
{
    netkit::Peer peer;
    netkit::SystemAddress server;
    if (!JoinServer(peer, host, port, server))
        return 1;
    const uint64_t now = netkit::GetTimeMS();
    const auto call = [&](const char* name, const netkit::BitStream& arguments)
    { return peer.CallProcedure(name, arguments, netkit::RELIABLE_ORDERED, server, false, now); };
    if (!call("Hit", HitCall(0, 0, 7, 0.5f, "abc")) || !call("Miss", HitCall(0, 0, 5, 0.0f, "")) ||
        !call("Precise", HitCall(0, 0, 0, 0.0f, "")) || !call("Hit", HitCall(0, 0, 7, 0.5f, "abc", 99)) ||
        !call("__RPCNetworkInstantiate", InstantiateCall(true)))
    {
        std::fprintf(stderr, "orvel-net-peer: a call did not go out\n");
        return 1;
    }
    std::printf("hit sent at %llu\n", static_cast<unsigned long long>(now));
    std::fflush(stdout);
    Drain(peer, std::chrono::milliseconds(300));
    Leave(peer, server);
    return 0;
}

// Serves until SIGTERM or SIGINT.
int RunService(ServiceStandIn& service, const std::string& portFile)
{
    if (!service.Start())
    {
        std::fprintf(stderr, "orvel-net-peer: cannot start the service on 127.0.0.1\n");
        return 1;
    }
    std::signal(SIGTERM, [](int) { g_Stop = 1; });
    std::signal(SIGINT, [](int) { g_Stop = 1; });
    std::printf("port %u\n", service.Port());
    std::fflush(stdout);
    if (!portFile.empty())
        std::ofstream(portFile) << service.Port() << "\n";
    while (g_Stop == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    service.Stop();
    return 0;
}

// --port-file FILE, --nat-type N (0 to 255) and --unreachable from args[1] on; false for anything else.
bool ServiceOptions(const std::vector<std::string>& args, bool tester, std::string& portFile, int& natType,
                    bool& reachable)
{
    for (size_t i = 1; i < args.size(); ++i)
    {
        if (args[i] == "--port-file" && i + 1 < args.size())
            portFile = args[++i];
        else if (tester && args[i] == "--nat-type" && i + 1 < args.size())
        {
            char* end = nullptr;
            const long value = std::strtol(args[++i].c_str(), &end, 10);
            if (*end != '\0' || value < 0 || value > 255 || args[i].empty())
                return false;
            natType = static_cast<int>(value);
        }
        else if (tester && args[i] == "--unreachable")
            reachable = false;
        else
            return false;
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h"))
    {
        std::printf("%s", kUsage);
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
    if (args.size() == 4 && args[0] == "--rpc-client" && args[2] == "--go-file")
    {
        const size_t colon = args[1].rfind(':');
        const int port = colon == std::string::npos ? 0 : std::atoi(args[1].c_str() + colon + 1);
        if (port <= 0 || port > 65535)
            return Usage();
        return RunRPCClient(args[1].substr(0, colon), static_cast<uint16_t>(port), args[3]);
    }
    if (args.size() == 2 && args[0] == "--refused-calls")
    {
        const size_t colon = args[1].rfind(':');
        const int port = colon == std::string::npos ? 0 : std::atoi(args[1].c_str() + colon + 1);
        if (port <= 0 || port > 65535)
            return Usage();
        return RunRefusedCalls(args[1].substr(0, colon), static_cast<uint16_t>(port));
    }
    if (!args.empty() && args[0] == "--hostile" &&
        (args.size() == 1 || (args.size() == 3 && args[1] == "--port-file")))
        return RunHostile(args.size() == 3 ? args[2] : std::string());
    std::string portFile;
    int natType = -1;
    bool reachable = true;
    const std::string mode = args.empty() ? "" : args[0];
    if (mode != "--relay-proxy" && mode != "--facilitator" && mode != "--tester" && mode != "--master-server")
        return Usage();
    if (!ServiceOptions(args, mode == "--tester", portFile, natType, reachable))
        return Usage();
    if (mode == "--relay-proxy")
    {
        RelayProxyStandIn proxy;
        return RunService(proxy, portFile);
    }
    if (mode == "--master-server")
    {
        MasterServerStandIn master;
        return RunService(master, portFile);
    }
    if (mode == "--facilitator")
    {
        FacilitatorStandIn facilitator;
        return RunService(facilitator, portFile);
    }
    ConnectionTesterStandIn tester(natType, reachable);
    return RunService(tester, portFile);
}
