/*
 * Exercises the engine's networking from scripts and logs what each peer sees, so that the logs of
 * two peers can be compared line by line. Floats are logged as their raw bits and the long string
 * as a length and a sum, which shows differences that rounded text would hide. The mover shifts
 * its object on the peer that owns the view, while the logger on a client polls the object named
 * "Cube" and logs each change; no code here sends the position itself. The logger's connection
 * callbacks also decide when a process quits. The remaining classes log serialization, remote
 * calls and network instantiation.
 */
#include "NetProbes.h"

#include "Scripts/EngineAPI/Core/Debug.h"
#include "Scripts/EngineAPI/Core/GameObject.h"
#include "Scripts/EngineAPI/Core/Time.h"
#include "Scripts/EngineAPI/Core/Transform.h"
#include "Scripts/EngineAPI/Platform/Application.h"

#include <bit>
#include <cstdio>
#include <string>
#include <string_view>

using calvex::Ref;
namespace E = OrvelEngine;

namespace
{
void Log(const std::string& text)
{
    E::Debug::Log(Ref<calvex::MObject>(calvex::NewString(std::string_view(text))));
}

std::string Bits(const E::Vector3& v)
{
    char text[64];
    // Eight hex digits for each coordinate make equal text mean equal bits: 1.0 gives 3f800000,
    // and -0.0 differs from 0.0. The text takes 26 characters and the terminator, well inside the
    // buffer.
    std::snprintf(text, sizeof(text), "%08x %08x %08x", std::bit_cast<uint32_t>(v.x),
                  std::bit_cast<uint32_t>(v.y), std::bit_cast<uint32_t>(v.z));
    return text;
}

// The string the stats pack: 5000 letters a..z over and over.
std::string LongText()
{
    std::string text(5000, 'a');
    // 5000 is 192 whole alphabets and 8 letters, so the text ends in 'h'. A cut or shifted copy
    // therefore gives another summary.
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char>('a' + i % 26);
    return text;
}

// Its length and a sum over its letters, so the log shows which text arrived.
std::string Summary(const std::string& text)
{
    uint32_t sum = 0;
    // The sum depends on the order of the letters and wraps modulo 2^32. "ab" gives 97 * 31 + 98 =
    // 3105, logged as "2:3105". The cast keeps the result the same whether char is signed or not.
    for (char c : text)
        sum = sum * 31 + static_cast<uint8_t>(c);
    return std::to_string(text.size()) + ":" + std::to_string(sum);
}

std::string Floats(std::initializer_list<float> values)
{
    std::string text;
    for (float value : values)
    {
        char one[16];
        // The comma is left out while text is still empty, so it only separates values. Comma,
        // eight digits and terminator need 10 of the 16 bytes.
        std::snprintf(one, sizeof(one), "%s%08x", text.empty() ? "" : ",", std::bit_cast<uint32_t>(value));
        text += one;
    }
    return text;
}
} // namespace

namespace Net
{
void NetMover::Ctor()
{
    steps = 0;
    stepLength = 0.0f;
    rest = 0.0f;
    sceneID = 0;
    players = 1;
    m_Connected = 0;
    m_Step = 0;
    m_Next = 0.0f;
    E::MonoBehaviour::Ctor();
}

void NetMover::OnPlayerConnected(E::NetworkPlayer)
{
    // Testing for equality makes this run once, when the count reaches players. With players at 2,
    // the first connection returns here, the second logs the start position and begins the first
    // rest, and a third changes nothing but the count.
    if (++m_Connected != players)
        return;
    Log("cube server " + Bits(get_transform()->get_localPosition()));
    m_Next = E::Time::get_realtimeSinceStartup() + rest;
}

void NetMover::Update()
{
    const E::NetworkViewID id{0, static_cast<uint32_t>(sceneID), 1};
    // The step count is checked here too, so after the last step the object stays where it is.
    if (m_Connected < players || m_Step >= steps || !id.get_isMine() ||
        E::Time::get_realtimeSinceStartup() < m_Next)
        return;
    ++m_Step;
    Ref<E::Transform> transform = get_transform();
    E::Vector3 position = transform->get_localPosition();
    // Computed from the step number instead of added to the old x, so rounding errors don't pile
    // up; y and z keep their values. As m_Step was raised first, the first step lands on
    // stepLength, not on 0.
    position.x = static_cast<float>(m_Step) * stepLength;
    transform->set_localPosition(position);
    Log("cube server " + Bits(transform->get_localPosition()));
    // Steps 5, 10, 15 and so on are followed by the long rest, the others by 0.1 s. Counting from
    // the current time means a slow frame delays later steps instead of causing several in a row
    // to catch up.
    m_Next = E::Time::get_realtimeSinceStartup() + (m_Step % 5 == 0 ? rest : 0.1f);
}

void NetMover::Reflect(calvex::ClassBuilder<NetMover>& r)
{
    r.Field("steps", &NetMover::steps, calvex::FA::Public);
    r.Field("stepLength", &NetMover::stepLength, calvex::FA::Public);
    r.Field("rest", &NetMover::rest, calvex::FA::Public);
    r.Field("sceneID", &NetMover::sceneID, calvex::FA::Public);
    r.Field("players", &NetMover::players, calvex::FA::Public);
    r.Field("m_Connected", &NetMover::m_Connected, calvex::FA::Private);
    r.Field("m_Step", &NetMover::m_Step, calvex::FA::Private);
    r.Field("m_Next", &NetMover::m_Next, calvex::FA::Private);
    r.Method(".ctor", &NetMover::Ctor);
    r.Method("Update", &NetMover::Update);
    r.Method("OnPlayerConnected", &NetMover::OnPlayerConnected);
}

void NetStats::Ctor()
{
    m_Logged = false;
    E::MonoBehaviour::Ctor();
}

void NetStats::OnSerializeNetworkView(Ref<E::BitStream> stream, E::NetworkMessageInfo info)
{
    // One method serves both directions: the locals are filled only when writing, and the same
    // Serialize calls then either pack them or overwrite them with what arrived.
    const bool writing = stream->get_isWriting();
    int32_t whole = 0;
    float single = 0.0f;
    bool flag = false;
    int16_t small = 0;
    char16_t letter = 0;
    Ref<calvex::String> text;
    E::Vector3 vector{};
    E::Quaternion rotation{};
    E::NetworkViewID id{};
    E::NetworkPlayer player{-1};
    if (writing)
    {
        whole = 123456789;
        single = 2.5f;
        flag = true;
        small = -12345;
        letter = u'Z';
        text = calvex::NewString(std::string_view(LongText()));
        vector = E::Vector3{1.0f, -2.0f, 3.5f};
        rotation = E::Quaternion{0.0f, 0.6f, 0.0f, 0.8f};
        id = info.m_ViewID;
        player = E::NetworkPlayer{7};
    }
    // The order and types of these calls are the wire format. Both directions share them, so a
    // value added, removed or moved here changes what the other peer must run as well.
    stream->Serialize(whole);
    stream->Serialize(single);
    stream->Serialize(flag);
    stream->Serialize(small);
    stream->Serialize(letter);
    stream->Serialize(text);
    stream->Serialize(vector);
    stream->Serialize(rotation);
    stream->Serialize(id);
    stream->Serialize(player);
    // The letter is logged as its number, 'Z' as 90, and the single float 2.5 as 40200000.
    const std::string values = std::to_string(whole) + " " + Floats({single}) + " " +
                               (flag ? "true" : "false") + " " + std::to_string(small) + " " +
                               std::to_string(static_cast<int>(letter)) + " " +
                               Floats({vector.x, vector.y, vector.z}) + " " +
                               Floats({rotation.x, rotation.y, rotation.z, rotation.w}) + " " +
                               id.ToString()->ToUtf8() + " " + std::to_string(player.index);
    const std::string received = text.IsNull() ? std::string() : text->ToUtf8();
    if (writing && !m_Logged)
    {
        m_Logged = true;
        // Only the first 4095 of the 5000 letters are summed, so this line matches an unpacked one
        // whose text arrived with just those letters.
        Log("stats packed " + values + " text " + Summary(received.substr(0, 4095)));
    }
    if (!writing)
        Log("stats unpacked " + values + " text " + Summary(received));
}

void NetStats::Reflect(calvex::ClassBuilder<NetStats>& r)
{
    r.Field("m_Logged", &NetStats::m_Logged, calvex::FA::Private);
    r.Method(".ctor", &NetStats::Ctor);
    r.Method("OnSerializeNetworkView", &NetStats::OnSerializeNetworkView);
}

void NetLogger::Ctor()
{
    // Update compares the cube's x with this for exact equality, so the scene's value has to be
    // the very float the cube ends on.
    endX = 0.0f;
    m_Client = false;
    m_Players = 0;
    m_HaveLast = false;
    m_Last = E::Vector3{};
    E::MonoBehaviour::Ctor();
}

void NetLogger::Update()
{
    // Only OnConnectedToServer sets the flag, so a server never polls the cube or quits from here.
    if (!m_Client)
        return;
    Ref<E::GameObject> cube = E::GameObject::Find(calvex::NewString(std::string_view("Cube")));
    if (cube.IsNull())
        return;
    const E::Vector3 position = cube->get_transform()->get_localPosition();
    // m_HaveLast gets the first position logged even when it equals the zero vector m_Last starts
    // with.
    if (!m_HaveLast || position.x != m_Last.x || position.y != m_Last.y || position.z != m_Last.z)
    {
        m_HaveLast = true;
        m_Last = position;
        Log("cube client " + Bits(position));
    }
    // A network-made coin keeps the client on until its destruction has come.
    if (position.x == endX &&
        E::GameObject::Find(calvex::NewString(std::string_view("Coin(Clone)"))).IsNull())
        E::Application::Quit();
}

void NetLogger::OnPlayerConnected(E::NetworkPlayer player)
{
    Log("OnPlayerConnected " + std::to_string(player.index));
    ++m_Players;
}

void NetLogger::OnPlayerDisconnected(E::NetworkPlayer player)
{
    Log("OnPlayerDisconnected " + std::to_string(player.index));
    // The count falls to zero only after a player had joined, so a server still waiting for its
    // first player keeps running.
    if (--m_Players == 0)
        E::Application::Quit();
}

void NetLogger::OnServerInitialized(E::NetworkPlayer player)
{
    Log("OnServerInitialized " + std::to_string(player.index));
}

void NetLogger::OnConnectedToServer()
{
    Log("OnConnectedToServer");
    m_Client = true;
}

void NetLogger::OnDisconnectedFromServer(int32_t code)
{
    Log("OnDisconnectedFromServer " + std::to_string(code));
    E::Application::Quit();
}

void NetLogger::OnFailedToConnect(int32_t code)
{
    Log("OnFailedToConnect " + std::to_string(code));
    E::Application::Quit();
}

void NetLogger::Reflect(calvex::ClassBuilder<NetLogger>& r)
{
    r.Field("endX", &NetLogger::endX, calvex::FA::Public);
    r.Field("m_Client", &NetLogger::m_Client, calvex::FA::Private);
    r.Field("m_Players", &NetLogger::m_Players, calvex::FA::Private);
    r.Field("m_HaveLast", &NetLogger::m_HaveLast, calvex::FA::Private);
    r.Method(".ctor", &NetLogger::Ctor);
    r.Method("Update", &NetLogger::Update);
    r.Method("OnPlayerConnected", &NetLogger::OnPlayerConnected);
    r.Method("OnPlayerDisconnected", &NetLogger::OnPlayerDisconnected);
    r.Method("OnConnectedToServer", &NetLogger::OnConnectedToServer);
    r.Method("OnServerInitialized", &NetLogger::OnServerInitialized);
    r.Method("OnDisconnectedFromServer", &NetLogger::OnDisconnectedFromServer);
    r.Method("OnFailedToConnect", &NetLogger::OnFailedToConnect);
}

void NetTarget::Hit(int32_t damage, float scale, Ref<calvex::String> text, E::NetworkMessageInfo info)
{
    char number[32];
    // Six significant digits at most, without trailing zeros: 1.5 prints as "1.5" and 2.0 as "2".
    std::snprintf(number, sizeof(number), "%g", scale);
    char at[32];
    std::snprintf(at, sizeof(at), "%.3f", info.m_TimeStamp);
    Log("Hit " + std::to_string(damage) + " " + number + " " + (text.IsNull() ? "null" : text->ToUtf8()) +
        " from " + std::to_string(info.m_Sender.index) + " at " + at);
}

void NetTarget::Miss(int32_t value)
{
    Log("Miss " + std::to_string(value));
}

void NetTarget::Precise(double value)
{
    Log("Precise " + std::to_string(value));
}

void NetTarget::Reflect(calvex::ClassBuilder<NetTarget>& r)
{
    // The RPC attribute is what sets Hit and Precise apart from Miss, which is registered by name
    // alone.
    r.Method("Hit", &NetTarget::Hit).Attr<E::RPC>();
    r.Method("Miss", &NetTarget::Miss);
    r.Method("Precise", &NetTarget::Precise).Attr<E::RPC>();
}

void NetCoin::Ctor()
{
    m_Instantiated = false;
    E::MonoBehaviour::Ctor();
}

void NetCoin::OnNetworkInstantiate(E::NetworkMessageInfo info)
{
    // OnDestroy reads this flag to tell a network-made clone from other instances.
    m_Instantiated = true;
    Ref<E::GameObject> coin = get_gameObject();
    Log("OnNetworkInstantiate " + coin->get_name()->ToUtf8() + " from " +
        std::to_string(info.m_Sender.index) + " at " + Bits(get_transform()->get_position()));
}

void NetCoin::OnDestroy()
{
    // The prefab's own script is never told of an instantiation: only clones log.
    if (m_Instantiated)
        Log("destroyed " + get_gameObject()->get_name()->ToUtf8());
}

void NetCoin::Miss(int32_t value)
{
    Log("coin Miss " + std::to_string(value));
}

void NetCoin::Reflect(calvex::ClassBuilder<NetCoin>& r)
{
    r.Field("m_Instantiated", &NetCoin::m_Instantiated, calvex::FA::Private);
    r.Method(".ctor", &NetCoin::Ctor);
    r.Method("OnNetworkInstantiate", &NetCoin::OnNetworkInstantiate);
    r.Method("OnDestroy", &NetCoin::OnDestroy);
    r.Method("Miss", &NetCoin::Miss).Attr<E::RPC>();
}
} // namespace Net
