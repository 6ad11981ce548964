#include "Runtime/Network/PingTime.h"

#include "Platform/NetKitLinux/KitTypes.h"
#include "Runtime/Core/Logging/LogString.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <optional>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace
{
void ReportSystemError(const char* message)
{
    ORVEL_LOG_ERROR((std::string(message) + ": " + std::strerror(errno)).c_str());
}

// The round trip to ip, or -1 after a receive error or time-out; nullopt
// when the attempt ended before a receive (the record stays not done).
std::optional<int32_t> Echo(const std::string& ip)
{
    const int socket = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
    if (socket < 0)
    {
        ReportSystemError("Ping: Error creating socket");
        return std::nullopt;
    }
    timeval timeout{1, 0};
    if (setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout)) != 0)
    {
        ReportSystemError("Ping: Error setting socket options");
        close(socket);
        return std::nullopt;
    }
    sockaddr_in target{};
    target.sin_family = AF_INET;
    if (inet_pton(AF_INET, ip.c_str(), &target.sin_addr) != 1 ||
        connect(socket, reinterpret_cast<const sockaddr*>(&target), sizeof(target)) != 0)
    {
        ReportSystemError("Ping: Error during connect");
        close(socket);
        return std::nullopt;
    }
    const std::array<uint8_t, kEchoRequestSize> request = MakeEchoRequest();
    const uint64_t sent = netkit::GetTimeMS();
    if (send(socket, request.data(), request.size(), 0) != static_cast<ssize_t>(request.size()))
    {
        ReportSystemError("Ping: Error sending ICMP packet");
        close(socket);
        return std::nullopt;
    }
    uint8_t reply[kEchoRequestSize];
    const ssize_t received = recv(socket, reply, sizeof(reply), 0);
    int32_t time = -1;
    if (received < 0)
        ReportSystemError("Ping: Error receiving ICMP packet response. Possibly a timeout.");
    else if (received == 0)
    {
        ORVEL_LOG("Ping: Nothing to receive");
        close(socket);
        return std::nullopt;
    }
    else
        time = static_cast<int32_t>(netkit::GetTimeMS() - sent);
    if (close(socket) != 0)
        ReportSystemError("Ping: Error closing socket");
    return time;
}
} // namespace

int32_t PingTime::GetTime() const
{
    std::lock_guard lock(m_Mutex);
    return m_Time;
}

bool PingTime::IsDone() const
{
    std::lock_guard lock(m_Mutex);
    return m_Done != 0;
}

std::string PingTime::GetIP() const
{
    std::lock_guard lock(m_Mutex);
    return m_IP;
}

void PingTime::SetTime(int32_t milliseconds)
{
    std::lock_guard lock(m_Mutex);
    m_Time = milliseconds;
}

void PingTime::SetDone(bool done)
{
    std::lock_guard lock(m_Mutex);
    m_Done = done ? 1 : 0;
}

uint16_t InternetChecksum(const uint8_t* data, size_t size)
{
    uint32_t sum = 0;
    size_t i = 0;
    for (; i + 1 < size; i += 2)
    {
        uint16_t word = 0;
        std::memcpy(&word, data + i, 2);
        sum += word;
    }
    if (i < size)
        sum += data[i];
    sum = (sum >> 16) + (sum & 0xFFFF);
    sum += sum >> 16;
    return static_cast<uint16_t>(~sum);
}

std::array<uint8_t, kEchoRequestSize> MakeEchoRequest()
{
    std::array<uint8_t, kEchoRequestSize> request{};
    request[0] = 8;
    std::memset(request.data() + 8, 'X', kEchoRequestSize - 8);
    const uint16_t checksum = InternetChecksum(request.data(), request.size());
    std::memcpy(request.data() + 2, &checksum, 2);
    return request;
}

int PingWorker(PingTime* ping)
{
    ping->SetTime(-1);
    ping->SetDone(false);
    const std::string ip = ping->GetIP();
    if (ip.empty())
        ORVEL_LOG_ERROR("No IP present in PingTime structure.");
    else if (const std::optional<int32_t> time = Echo(ip))
    {
        ping->SetTime(*time);
        ping->SetDone(true);
    }
    ping->Release();
    return 0;
}

PingQueue::~PingQueue()
{
    {
        std::lock_guard lock(m_Mutex);
        m_Stopping = true;
    }
    m_Wake.notify_all();
    if (m_Thread.joinable())
        m_Thread.join();
    for (PingTime* ping : m_Queue)
        ping->Release();
}

void PingQueue::Queue(PingTime* ping)
{
    {
        std::lock_guard lock(m_Mutex);
        m_Queue.push_back(ping);
        if (!m_Thread.joinable())
            m_Thread = std::thread([this] { Run(); });
    }
    m_Wake.notify_one();
}

void PingQueue::Run()
{
    std::unique_lock lock(m_Mutex);
    for (;;)
    {
        m_Wake.wait(lock, [this] { return m_Stopping || !m_Queue.empty(); });
        if (m_Stopping)
            return;
        PingTime* ping = m_Queue.front();
        m_Queue.pop_front();
        lock.unlock();
        PingWorker(ping);
        lock.lock();
    }
}
