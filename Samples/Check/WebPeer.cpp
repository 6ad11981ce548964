// orvel-web-peer --root DIR [--port N] [--port-file FILE] [--record FILE]
//                [--route PATH=STATUS[:LOCATION]]... [--cert PEM --key PEM]
//                [--collector [--fail N=STATUS]... [--config FILE]]
// The web sample's server, on 127.0.0.1 only: GET and HEAD serve the files
// under DIR; a listed path answers its status (with "Location" when one is
// given, for a redirect) whatever the method; with a certificate and its key
// it speaks TLS. Every request is recorded as one JSON line (method, path,
// query, headers by name, body length, the status answered) in the record
// file. It links no engine code.
// Once listening it prints "port N" on stdout, then writes N to the port file;
// it runs until SIGINT or SIGTERM.
// With --collector it is the cloud sample's collector too: a POST to /events
// answers 200, or the status listed for it by its number (--fail 1=500 fails
// the first), and its record carries the body; /file answers {"v":1} with
// ETag "v1", and 304 to a request whose If-None-Match is "v1"; with --config a
// GET of a path ending in "/config.json" answers FILE with ETag "c1" the same
// way (the analytics sample's remote configuration). Exits 1 when it cannot
// listen, 2 on bad usage.
#include <CLI/CLI.hpp>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
struct Route
{
    int status = 200;
    std::string location;
};

// "PATH=STATUS" or "PATH=STATUS:LOCATION".
bool ParseRoute(const std::string& text, std::string& path, Route& route)
{
    const size_t equals = text.find('=');
    if (equals == std::string::npos || equals == 0 || text[0] != '/')
        return false;
    path = text.substr(0, equals);
    const std::string answer = text.substr(equals + 1);
    const size_t colon = answer.find(':');
    const std::string status = answer.substr(0, colon);
    if (status.size() != 3 || status.find_first_not_of("0123456789") != std::string::npos)
        return false;
    route.status = std::stoi(status);
    route.location = colon == std::string::npos ? "" : answer.substr(colon + 1);
    return route.status >= 100;
}

// "N=STATUS", N counted from 1.
bool ParseFailure(const std::string& text, std::map<int, int>& failures)
{
    const size_t equals = text.find('=');
    if (equals == std::string::npos || equals == 0 || equals > 6 ||
        text.find_first_not_of("0123456789=") != std::string::npos || text.size() != equals + 4)
        return false;
    const int number = std::stoi(text.substr(0, equals));
    const int status = std::stoi(text.substr(equals + 1));
    if (number < 1 || status < 100)
        return false;
    failures[number] = status;
    return true;
}

// The collector's answers, as handlers: the routing before them sees no body yet.
void AddCollector(httplib::Server& server, const std::map<int, int>& failures, int& posts, std::mutex& mutex,
                  const std::string& config)
{
    if (!config.empty())
        server.Get(R"(/.*/config\.json)",
                   [config](const httplib::Request& request, httplib::Response& response)
                   {
                       constexpr const char* kTag = "\"c1\"";
                       response.set_header("ETag", kTag);
                       if (request.get_header_value("If-None-Match") == kTag)
                           response.status = 304;
                       else
                           response.set_content(config, "application/json");
                   });
    server.Post("/events",
                [&](const httplib::Request&, httplib::Response& response)
                {
                    int number = 0;
                    {
                        const std::lock_guard<std::mutex> lock(mutex);
                        number = ++posts;
                    }
                    const auto failure = failures.find(number);
                    response.status = failure == failures.end() ? 200 : failure->second;
                    response.set_content(failure == failures.end() ? "{}" : "{\"error\":\"listed\"}",
                                         "application/json");
                });
    server.Get("/file",
               [](const httplib::Request& request, httplib::Response& response)
               {
                   constexpr const char* kTag = "\"v1\"";
                   response.set_header("ETag", kTag);
                   if (request.get_header_value("If-None-Match") == kTag)
                       response.status = 304;
                   else
                       response.set_content("{\"v\":1}", "application/json");
               });
}

nlohmann::json RecordOf(const httplib::Request& request, const httplib::Response& response, bool withBody)
{
    nlohmann::json headers = nlohmann::json::object();
    for (const auto& [name, value] : request.headers)
    {
        // httplib adds the peer's address as a header of its own.
        if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT")
            continue;
        headers[name] = headers.contains(name) ? headers[name].get<std::string>() + ", " + value : value;
    }
    nlohmann::json query = nlohmann::json::object();
    for (const auto& [name, value] : request.params)
        query[name] = value;
    nlohmann::json record = {{"method", request.method},
                             {"path", request.path},
                             {"query", query},
                             {"headers", headers},
                             {"bodyLength", request.body.size()},
                             {"status", response.status}};
    if (withBody)
        record["body"] = request.body;
    return record;
}
} // namespace

int main(int argc, char** argv)
{
    CLI::App app{"Serves a folder over HTTP or HTTPS on 127.0.0.1 and records each request.",
                 "orvel-web-peer"};
    std::string root;
    int port = 0;
    std::string portFile;
    std::string recordFile;
    std::vector<std::string> routeTexts;
    std::string certFile;
    std::string keyFile;
    bool collector = false;
    std::vector<std::string> failureTexts;
    std::string configFile;
    app.add_option("--root", root, "The folder GET and HEAD serve")
        ->required()
        ->check(CLI::ExistingDirectory);
    app.add_option("--port", port, "The port (default 0: any free one)")->check(CLI::Range(0, 65535));
    app.add_option("--port-file", portFile, "Write the port listened on to FILE");
    app.add_option("--record", recordFile, "Append one JSON line per request to FILE");
    app.add_option("--route", routeTexts, "PATH=STATUS or PATH=STATUS:LOCATION, for any method");
    CLI::Option* cert =
        app.add_option("--cert", certFile, "Speak TLS with this PEM certificate")->check(CLI::ExistingFile);
    app.add_option("--key", keyFile, "The certificate's PEM private key")
        ->check(CLI::ExistingFile)
        ->needs(cert);
    cert->needs("--key");
    CLI::Option* collecting = app.add_flag("--collector", collector, "Collect /events POSTs and serve /file");
    app.add_option("--fail", failureTexts, "N=STATUS: the collector's POST number N answers STATUS")
        ->needs(collecting);
    app.add_option("--config", configFile, "Serve FILE for GET .../config.json, with ETag \"c1\"")
        ->needs(collecting);
    try
    {
        app.parse(argc, argv);
    }
    catch (const CLI::ParseError& error)
    {
        return app.exit(error) == 0 ? 0 : 2;
    }

    std::map<std::string, Route> routes;
    for (const std::string& text : routeTexts)
    {
        std::string path;
        Route route;
        if (!ParseRoute(text, path, route))
        {
            std::fprintf(stderr, "orvel-web-peer: --route \"%s\" is not PATH=STATUS[:LOCATION]\n",
                         text.c_str());
            return 2;
        }
        routes[path] = route;
    }
    std::map<int, int> failures;
    for (const std::string& text : failureTexts)
    {
        if (!ParseFailure(text, failures))
        {
            std::fprintf(stderr, "orvel-web-peer: --fail \"%s\" is not N=STATUS\n", text.c_str());
            return 2;
        }
    }
    int posts = 0;
    std::mutex postsMutex;

    std::unique_ptr<httplib::Server> server;
    if (certFile.empty())
        server = std::make_unique<httplib::Server>();
    else
        server = std::make_unique<httplib::SSLServer>(certFile.c_str(), keyFile.c_str());
    if (!server->is_valid())
    {
        std::fprintf(stderr, "orvel-web-peer: %s: the certificate or its key cannot be used\n",
                     certFile.c_str());
        return 1;
    }
    if (!server->set_mount_point("/", root))
    {
        std::fprintf(stderr, "orvel-web-peer: %s: cannot be served\n", root.c_str());
        return 1;
    }
    // A stop waits for connections kept open: they close after 1 s without a request.
    server->set_keep_alive_timeout(1);
    server->set_pre_routing_handler(
        [&routes](const httplib::Request& request, httplib::Response& response)
        {
            const auto found = routes.find(request.path);
            if (found == routes.end())
                return httplib::Server::HandlerResponse::Unhandled;
            response.status = found->second.status;
            if (!found->second.location.empty())
                response.set_header("Location", found->second.location);
            response.set_content(std::to_string(found->second.status) + "\n", "text/plain");
            return httplib::Server::HandlerResponse::Handled;
        });
    if (collector)
    {
        std::string config;
        if (!configFile.empty())
        {
            std::ifstream in(configFile, std::ios::binary);
            if (!in)
            {
                std::fprintf(stderr, "orvel-web-peer: %s: cannot be read\n", configFile.c_str());
                return 2;
            }
            config.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        AddCollector(*server, failures, posts, postsMutex, config);
    }
    std::mutex recordMutex;
    std::ofstream record;
    if (!recordFile.empty())
    {
        record.open(recordFile, std::ios::app);
        if (!record)
        {
            std::fprintf(stderr, "orvel-web-peer: %s: cannot be written\n", recordFile.c_str());
            return 1;
        }
    }
    // Recorded once the answer is decided and before it is sent: a client that sends its next request
    // on the answer finds this one in the record first (the logger runs after the send, and the next
    // request may be served on another thread before it).
    server->set_post_routing_handler(
        [&](const httplib::Request& request, httplib::Response& response)
        {
            const std::lock_guard<std::mutex> lock(recordMutex);
            if (record.is_open())
                record << RecordOf(request, response, collector).dump() << '\n' << std::flush;
        });

    int bound = port;
    if (port == 0)
        bound = server->bind_to_any_port("127.0.0.1");
    else if (!server->bind_to_port("127.0.0.1", port))
        bound = -1;
    if (bound <= 0)
    {
        std::fprintf(stderr, "orvel-web-peer: cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    std::printf("port %d\n", bound);
    std::fflush(stdout);
    if (!portFile.empty())
    {
        // Whole or not at all for a reader that polls it; stdout has the line first.
        const std::string written = portFile + ".part";
        std::ofstream(written) << bound << '\n';
        std::rename(written.c_str(), portFile.c_str());
    }

    // The signals wait for this thread alone; the server's threads never see them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::thread serving([&server] { server->listen_after_bind(); });
    int number = 0;
    sigwait(&stopSignals, &number);
    server->stop();
    serving.join();
    return 0;
}
