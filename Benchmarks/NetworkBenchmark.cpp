// The legacy networking's two hot paths against their plain peers in the same
// run: packing and unpacking 1000 transform states (position, rotation, scale)
// against a delta reference, beside a loop writing the same floats in network
// order with memcpy; and 10,000 reliable 64-byte messages over loopback
// through the kit (its service threads and queues), beside ENet alone
// servicing both hosts on one thread.
#include "Platform/NetKitLinux/Peer.h"
#include "Runtime/Network/NetworkStatePacker.h"

#include <benchmark/benchmark.h>
#include <enet/enet.h>

#include <cstring>
#include <thread>

namespace
{
// PackAll is the one routine for both directions of the transform benchmarks: a flag decides
// whether the states are written to the stream or filled from it, always against a previous
// reference made by ReferenceOf. The plain loop writes the same floats without any reference. The
// two messaging benchmarks first bring up a connected pair of endpoints on loopback, then in each
// iteration queue the whole burst and count arrivals until it is complete. Connection set-up stays
// outside the timed loops.
constexpr int kTransforms = 1000;
constexpr int kMessages = 10000;
constexpr uint32_t kMessageSize = 64;

struct TransformState
{
    Vector3f position;
    Quaternionf rotation;
    Vector3f scale;
};

// The offset reaches position x, y and z, rotation x and scale z; the other five floats are
// constants. State 2 has position (2, 1, -2) at offset 0 and (2.5, 1.25, -2.5) at offset 0.5, so a
// delta between the two sets finds five of ten floats changed.
std::vector<TransformState> MakeStates(float offset)
{
    std::vector<TransformState> states(kTransforms);
    for (int i = 0; i < kTransforms; ++i)
    {
        const float f = static_cast<float>(i) + offset;
        states[i] = {Vector3f(f, f * 0.5f, -f), Quaternionf(0.1f * f, 0.2f, 0.3f, 0.9f),
                     Vector3f(1, 1, 1 + f)};
    }
    return states;
}

// The states are taken by mutable reference because reading overwrites them. A reader must pass
// the same previous bytes as the writer did, and make the calls in the same order with the same
// precision, or the stream no longer lines up with the fields.
void PackAll(std::vector<TransformState>& states, netkit::BitStream& stream, std::vector<uint8_t>& reference,
             const std::vector<uint8_t>& previous, bool reading)
{
    NetworkStatePacker packer(stream, &reference, previous.data(), static_cast<uint32_t>(previous.size()),
                              reading);
    for (TransformState& state : states)
    {
        packer.SerializeVector3(state.position, 0.00001f);
        packer.SerializeQuaternion(state.rotation, 0.00001f);
        packer.SerializeVector3(state.scale, 0.00001f);
    }
}

// Packs against an empty previous state and keeps only the reference bytes that PackAll collects;
// the stream is thrown away. The states come by value since PackAll needs something it may modify.
std::vector<uint8_t> ReferenceOf(std::vector<TransformState> states)
{
    netkit::BitStream stream;
    std::vector<uint8_t> reference;
    PackAll(states, stream, reference, {}, false);
    return reference;
}

void BM_PackTransformStates(benchmark::State& state)
{
    const std::vector<uint8_t> previous = ReferenceOf(MakeStates(0.0f));
    std::vector<TransformState> current = MakeStates(0.5f); // position and scale changed, rotation partly
    std::vector<uint8_t> reference;
    reference.reserve(previous.size());
    // Kept across iterations, as the plain loop keeps its buffer: a stream made anew would grow
    // from 64 bytes to the 41 KB of 1000 states each time, which no send does (a view's state
    // goes into a message of its own).
    netkit::BitStream stream;
    for (auto _ : state)
    {
        stream.Reset();
        // Clearing keeps the capacity reserved above, so collecting the new reference each time
        // need not allocate again.
        reference.clear();
        PackAll(current, stream, reference, previous, false);
        benchmark::DoNotOptimize(stream.GetData());
    }
    state.SetItemsProcessed(state.iterations() * kTransforms);
}
BENCHMARK(BM_PackTransformStates);

void BM_UnpackTransformStates(benchmark::State& state)
{
    const std::vector<uint8_t> previous = ReferenceOf(MakeStates(0.0f));
    std::vector<TransformState> current = MakeStates(0.5f);
    netkit::BitStream packed;
    std::vector<uint8_t> reference;
    PackAll(current, packed, reference, previous, false);
    std::vector<TransformState> read(kTransforms);
    for (auto _ : state)
    {
        // A new stream over the packed bytes starts reading at the first bit again; making it is
        // part of the measured time.
        netkit::BitStream stream(packed.GetData(), packed.GetNumberOfBytesUsed());
        reference.clear();
        PackAll(read, stream, reference, previous, true);
        benchmark::DoNotOptimize(read.data());
    }
    state.SetItemsProcessed(state.iterations() * kTransforms);
}
BENCHMARK(BM_UnpackTransformStates);

void BM_PlainNetworkOrderTransformStates(benchmark::State& state)
{
    const std::vector<TransformState> current = MakeStates(0.5f);
    std::vector<uint8_t> buffer;
    for (auto _ : state)
    {
        buffer.clear();
        for (const TransformState& s : current)
        {
            // Ten floats of four bytes make 40 bytes per state and 40,000 per iteration. The
            // buffer grows only during the first iteration, as clear keeps its capacity.
            const float values[10] = {s.position.x, s.position.y, s.position.z, s.rotation.x, s.rotation.y,
                                      s.rotation.z, s.rotation.w, s.scale.x,    s.scale.y,    s.scale.z};
            for (float value : values)
            {
                uint32_t bits = 0;
                std::memcpy(&bits, &value, 4);
                // On a little-endian host the swap puts the highest byte first: 1.0f has the bits
                // 0x3F800000 and is stored as 3F 80 00 00.
                bits = __builtin_bswap32(bits);
                const size_t at = buffer.size();
                buffer.resize(at + 4);
                std::memcpy(buffer.data() + at, &bits, 4);
            }
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetItemsProcessed(state.iterations() * kTransforms);
}
BENCHMARK(BM_PlainNetworkOrderTransformStates);

void BM_KitReliableMessages(benchmark::State& state)
{
    netkit::Peer server, client;
    server.Startup(1, 0, "127.0.0.1");
    client.Startup(1, 0, "127.0.0.1");
    // The server was started with port 0, which leaves the choice to the system, so the real port
    // is known only after Startup and is read back here.
    client.Connect("127.0.0.1", server.GetOwnAddress().port, "");
    // Drops packets with other IDs, yields the thread only when the queue is empty and waits
    // without a time limit. The sender's address it returns is what Send later needs as its
    // target.
    auto waitFor = [](netkit::Peer& peer, uint8_t id)
    {
        for (;;)
            if (std::unique_ptr<netkit::Packet> packet = peer.Receive(); packet && packet->data[0] == id)
                return packet->systemAddress;
            else if (!packet)
                std::this_thread::yield();
    };
    const netkit::SystemAddress serverAddress = waitFor(client, netkit::ID_CONNECTION_REQUEST_ACCEPTED);
    // This notice has to be taken before the timed loop, which counts any packet as a message.
    // Left in the queue, it would end the first iteration after 9,999 real messages and push one
    // into the next.
    waitFor(server, netkit::ID_NEW_INCOMING_CONNECTION);
    uint8_t message[kMessageSize] = {netkit::ID_USER_PACKET_ENUM};
    for (auto _ : state)
    {
        for (int i = 0; i < kMessages; ++i)
            client.Send(message, kMessageSize, netkit::RELIABLE_ORDERED, serverAddress, false);
        for (int received = 0; received < kMessages;)
            if (server.Receive())
                ++received;
            else
                std::this_thread::yield();
    }
    state.SetItemsProcessed(state.iterations() * kMessages);
    state.SetBytesProcessed(state.iterations() * kMessages * kMessageSize);
}
// The peers' service threads do much of the work, so real time is what counts. Five fixed
// iterations send 50,000 messages.
BENCHMARK(BM_KitReliableMessages)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_ENetAloneReliableMessages(benchmark::State& state)
{
    enet_initialize();
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    ENetHost* server = enet_host_create(&address, 3, 4, 0, 0);
    ENetHost* client = enet_host_create(&address, 3, 4, 0, 0);
    // Both hosts bind with port 0 and get a port of their own; ENet stores the bound address in
    // the host, and the client connects to that.
    ENetAddress serverAddress = server->address;
    ENetPeer* link = enet_host_connect(client, &serverAddress, 4, 0);
    ENetEvent event;
    bool connected = false;
    // ENet makes progress only inside enet_host_service, so both sides are serviced in turn, up to
    // 1 ms each, until the client sees the connection.
    while (!connected)
    {
        while (enet_host_service(server, &event, 1) > 0)
            ;
        while (enet_host_service(client, &event, 1) > 0)
            connected = connected || event.type == ENET_EVENT_TYPE_CONNECT;
    }
    uint8_t message[kMessageSize] = {127};
    for (auto _ : state)
    {
        // Sending only queues the packet, which ENet then owns; nothing leaves before the client
        // is serviced below.
        for (int i = 0; i < kMessages; ++i)
            enet_peer_send(link, 0, enet_packet_create(message, kMessageSize, ENET_PACKET_FLAG_RELIABLE));
        for (int received = 0; received < kMessages;)
        {
            // The client is serviced on each round without blocking, because it must take in
            // acknowledgements and send what the reliable window held back.
            enet_host_service(client, &event, 0);
            // The server's own connect event may still arrive here, as the loop above waited only
            // for the client's, so only receive events are counted. A received packet belongs to
            // the caller and must be destroyed.
            while (enet_host_service(server, &event, 1) > 0)
                if (event.type == ENET_EVENT_TYPE_RECEIVE)
                {
                    ++received;
                    enet_packet_destroy(event.packet);
                }
        }
    }
    enet_host_destroy(client);
    enet_host_destroy(server);
    state.SetItemsProcessed(state.iterations() * kMessages);
    state.SetBytesProcessed(state.iterations() * kMessages * kMessageSize);
}
BENCHMARK(BM_ENetAloneReliableMessages)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
} // namespace
