#pragma once

#include "Platform/AppKitLinux/URLRequest.h"

#include <cstddef>
#include <cstdint>

// The shell's web connection as the engine's web transfer drives it: one
// connection object per transfer, opaque to the engine, which the shell
// reports on through the engine's calls (WebConnectionCalls.h) with the user
// data given at creation. The shell installs the table with its other
// callbacks; without one there is no connection (ShellWebConnection() is null).
// Every function takes a null connection and then does nothing (a null
// connection is done).
struct ShellWebConnectionFunctions
{
    // Any thread. The method is the request's ("GET", "POST", "PUT", "HEAD"
    // or another token); the headers, when given, go out as they are. Null
    // when the shell's delegate class cannot be made.
    void* (*create)(void* userData, const char* method, const appkit::HTTPHeaderFields* headers,
                    const char* url);
    // Any thread: a non-empty body goes out with its "Content-Length"; the
    // load starts at once. With the wait flag, as wait.
    void (*start)(void* connection, const uint8_t* body, size_t length, bool wait);
    // Any thread: the connection has ended (finished, failed, redirected or aborted).
    bool (*isDone)(void* connection);
    // Until the connection has ended. On the main thread the connection's
    // calls are delivered meanwhile.
    void (*wait)(void* connection);
    // The connection is cancelled when its next body bytes arrive.
    void (*abort)(void* connection);
    // Any thread, but not inside one of the connection's own calls: cancels
    // the load at once (a call being delivered finishes first) and frees the
    // connection; no call for it runs after this returns.
    void (*destroy)(void* connection);
};
