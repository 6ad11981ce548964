#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"
#include "Scripts/EngineAPI/Network/NetworkClasses.h"

#include <cstdint>

namespace Net
{
// Moves its object along x, one step of stepLength at a time, 0.1 s apart
// in bursts of five with rests of rest seconds between, steps steps in all,
// once players players connected and only where the view ID sceneID is this
// peer's (the server's). Logs "cube server X Y Z" (the bits of each
// coordinate in hexadecimal) after each step.
class NetMover : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(NetMover, OrvelEngine::MonoBehaviour);

public:
    int32_t steps;    // set in the scene
    float stepLength; // set in the scene
    float rest;       // set in the scene
    int32_t sceneID;  // set in the scene
    int32_t players;  // set in the scene

    void Ctor();
    void Update();
    void OnPlayerConnected(OrvelEngine::NetworkPlayer player);

private:
    int32_t m_Connected;
    int32_t m_Step;
    float m_Next;
};

// Packs an int, a float, a bool, a short, a char, a 5000-character string, a
// Vector3, a Quaternion, its own view ID and this peer's player; logs
// "stats packed ..." the first time it writes and "stats unpacked ..." each
// time it reads.
class NetStats : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(NetStats, OrvelEngine::MonoBehaviour);

public:
    void Ctor();
    void OnSerializeNetworkView(calvex::Ref<OrvelEngine::BitStream> stream,
                                OrvelEngine::NetworkMessageInfo info);

private:
    bool m_Logged;
};

// Logs the connection messages and, once connected to a server, the cube's
// position whenever it changes ("cube client X Y Z"); the client quits when
// the cube is at endX with no "Coin(Clone)" left or its server went, the
// server when its last player left; either when a connection failed.
class NetLogger : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(NetLogger, OrvelEngine::MonoBehaviour);

public:
    float endX; // set in the scene

    void Ctor();
    void Update();
    void OnPlayerConnected(OrvelEngine::NetworkPlayer player);
    void OnPlayerDisconnected(OrvelEngine::NetworkPlayer player);
    void OnConnectedToServer();
    void OnServerInitialized(OrvelEngine::NetworkPlayer player);
    void OnDisconnectedFromServer(int32_t code);
    void OnFailedToConnect(int32_t code);

private:
    bool m_Client;
    int32_t m_Players;
    bool m_HaveLast;
    OrvelEngine::Vector3 m_Last;
};
// On the cube: a remote call any peer may send it. Logs "Hit DAMAGE SCALE
// TEXT from SENDER at T" (the sender's player index, its time stamp in seconds).
class NetTarget : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(NetTarget, OrvelEngine::MonoBehaviour);

public:
    void Hit(int32_t damage, float scale, calvex::Ref<calvex::String> text,
             OrvelEngine::NetworkMessageInfo info);
    // Not a remote call: a call of it by name is refused.
    void Miss(int32_t value);
    // A remote call whose parameter no call can fill: every call of it is refused.
    void Precise(double value);
};

// On the "Coin" prefab network instantiation makes: logs
// "OnNetworkInstantiate NAME from SENDER at X Y Z" when a network
// instantiation made it and "destroyed NAME" when such a clone goes.
class NetCoin : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(NetCoin, OrvelEngine::MonoBehaviour);

public:
    void Ctor();
    void OnNetworkInstantiate(OrvelEngine::NetworkMessageInfo info);
    void OnDestroy();
    // A remote call of the name the cube's NetTarget has without the mark, so the name is known.
    void Miss(int32_t value);

private:
    bool m_Instantiated;
};
} // namespace Net
