/*
 * Runs small HTTP and HTTPS servers on loopback and makes a throwaway certificate for them.
 * ScriptedServer opens its port in the constructor, then a thread takes one client, reads its
 * request head and plays the steps. That thread fills the public result fields without a lock, so
 * callers read them after Join. LoopbackHTTPServer wraps an httplib server: handlers first, then
 * Listen, and URL has a usable port from then on. TestCertificate supplies the certificate and key
 * for its TLS form, or writes them out as PEM.
 */
#include "Tests/Platform/AppKitLinux/LoopbackServers.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <httplib.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
using Clock = std::chrono::steady_clock;

// True when the peer closed (or reset) the connection; other bytes it sends are read and dropped.
bool PeerClosed(int socket)
{
    char scratch[4096];
    // MSG_DONTWAIT keeps this from blocking. A result of 0 is the peer's orderly shutdown, while
    // EAGAIN and EWOULDBLOCK just mean nothing has arrived yet.
    const ssize_t n = recv(socket, scratch, sizeof(scratch), MSG_DONTWAIT);
    return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
}

// Waits the delay; false when the peer closed meanwhile.
bool WaitWatching(int socket, int milliseconds)
{
    // A fixed end time keeps the whole wait to the delay, even when bytes from the client wake
    // poll early.
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(milliseconds);
    while (true)
    {
        // Taken before the poll, so a delay of 0 still polls once with no timeout and notices a
        // closed peer before anything is sent.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        pollfd watched{socket, POLLIN, 0};
        if (poll(&watched, 1, int(std::max<long long>(left, 0))) > 0 && PeerClosed(socket))
            return false;
        if (left <= 0)
            return true;
    }
}

bool SendAll(int socket, const std::string& bytes)
{
    for (size_t sent = 0; sent < bytes.size();)
    {
        // MSG_NOSIGNAL turns a write to a closed connection into an error return; otherwise
        // SIGPIPE would end the test process. send may take only part of the bytes, hence the
        // loop.
        const ssize_t n = send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += size_t(n);
    }
    return true;
}

std::string ReadRequestHead(int socket)
{
    std::string head;
    char buffer[4096];
    // Searches all that has arrived, so a blank line split over two reads is still found. After 5
    // s of silence, a close or an error, the partial head is returned.
    while (head.find("\r\n\r\n") == std::string::npos)
    {
        pollfd watched{socket, POLLIN, 0};
        if (poll(&watched, 1, 5000) <= 0)
            break;
        const ssize_t n = recv(socket, buffer, sizeof(buffer), 0);
        if (n <= 0)
            break;
        head.append(buffer, size_t(n));
    }
    return head;
}
} // namespace

ScriptedServer::ScriptedServer(std::vector<Step> steps, int acceptMilliseconds)
    : m_Steps(std::move(steps)), m_AcceptMilliseconds(acceptMilliseconds)
{
    m_Listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    // The address asks for port 0, so the kernel picks a free one, and getsockname writes that
    // port back into address.
    if (bind(m_Listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(m_Listener, 4) != 0 ||
        getsockname(m_Listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("the scripted server cannot listen on 127.0.0.1");
    m_Port = ntohs(address.sin_port);
    // Started last, because Serve uses the listener at once.
    m_Thread = std::thread([this] { Serve(); });
}

ScriptedServer::~ScriptedServer()
{
    // The thread may still be polling or accepting on the listener, so it has to end before the
    // descriptor is closed.
    Join();
    close(m_Listener);
}

std::string ScriptedServer::URL(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(m_Port) + path;
}

void ScriptedServer::Join()
{
    if (m_Thread.joinable())
        m_Thread.join();
}

void ScriptedServer::Serve()
{
    pollfd waiting{m_Listener, POLLIN, 0};
    if (poll(&waiting, 1, m_AcceptMilliseconds) <= 0)
        return;
    const int client = accept(m_Listener, nullptr, nullptr);
    if (client < 0)
        return;
    visited = true;
    request = ReadRequestHead(client);
    // Delays add up: steps of 100 ms and 50 ms are sent about 100 ms and 150 ms after the head was
    // read. A close seen during the wait skips that step's send.
    for (const Step& step : m_Steps)
        if (!WaitWatching(client, step.delayMilliseconds) || !SendAll(client, step.bytes))
        {
            clientClosedFirst = true;
            clientClosedAt = Clock::now();
            break;
        }
    close(client);
}

LoopbackHTTPServer::LoopbackHTTPServer() : m_Server(std::make_unique<httplib::Server>()), m_Scheme("http")
{
}

LoopbackHTTPServer::LoopbackHTTPServer(x509_st* certificate, evp_pkey_st* key)
    : m_Server(std::make_unique<httplib::SSLServer>(certificate, key)), m_Scheme("https")
{
}

LoopbackHTTPServer::~LoopbackHTTPServer()
{
    // stop makes listen_after_bind return, which lets the join finish. The thread is not joinable
    // if Listen never started it.
    m_Server->stop();
    if (m_Thread.joinable())
        m_Thread.join();
}

void LoopbackHTTPServer::Listen()
{
    // One request a connection: a connection kept open would hold the server's stop for its idle time.
    m_Server->set_keep_alive_max_count(1);
    m_Port = m_Server->bind_to_any_port("127.0.0.1");
    if (m_Port <= 0)
        throw std::runtime_error("the loopback server cannot listen on 127.0.0.1");
    m_Thread = std::thread([this] { m_Server->listen_after_bind(); });
    // Bound, the socket takes connections already; a stop before the loop runs would go unnoticed.
    while (!m_Server->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

std::string LoopbackHTTPServer::URL(const std::string& path) const
{
    return m_Scheme + "://127.0.0.1:" + std::to_string(m_Port) + path;
}

TestCertificate::TestCertificate()
{
    m_Key = EVP_EC_gen("P-256");
    m_Certificate = X509_new();
    // The encoded version counts from zero, so 2 means X.509 v3, the version that allows
    // extensions.
    X509_set_version(m_Certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(m_Certificate), 1);
    // Starting a minute in the past tolerates small clock differences; the certificate then lasts
    // one day.
    X509_gmtime_adj(X509_getm_notBefore(m_Certificate), -60);
    X509_gmtime_adj(X509_getm_notAfter(m_Certificate), 24 * 3600);
    X509_set_pubkey(m_Certificate, m_Key);
    X509_NAME* name = X509_get_subject_name(m_Certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"),
                               -1, -1, 0);
    X509_set_issuer_name(m_Certificate, name);
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // Issuer and subject are the same certificate, as it signs itself.
    X509V3_set_ctx(&context, m_Certificate, m_Certificate, nullptr, nullptr, 0);
    for (const auto& [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1"},
                                     std::pair{NID_basic_constraints, "critical,CA:TRUE"}})
    {
        X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
        // X509_add_ext stores a copy, so the extension made here is still ours to free.
        X509_add_ext(m_Certificate, extension, -1);
        X509_EXTENSION_free(extension);
    }
    // Signing comes last because the signature covers every field and extension set above.
    X509_sign(m_Certificate, m_Key, EVP_sha256());
}

TestCertificate::~TestCertificate()
{
    X509_free(m_Certificate);
    EVP_PKEY_free(m_Key);
}

void TestCertificate::WritePEM(const std::string& path) const
{
    FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr)
        throw std::runtime_error("cannot write " + path);
    PEM_write_X509(file, m_Certificate);
    std::fclose(file);
}

void TestCertificate::WriteKeyPEM(const std::string& path) const
{
    FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr)
        throw std::runtime_error("cannot write " + path);
    // With no cipher given, the key is written unencrypted and no passphrase is asked for.
    PEM_write_PrivateKey(file, m_Key, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(file);
}
