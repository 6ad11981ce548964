#pragma once

#include <cstdint>

// The engine's side of a shell web connection (ShellWebConnection.h): the
// five calls the shell's connection delegate makes, on the main thread, with
// the user data the engine gave at creation. The engine's web transfer
// installs its entry points (WebConnectionOnResponse, WebConnectionOnError,
// WebConnectionOnData, WebConnectionOnFinished, WebConnectionOnBytesSent) at
// start-up; until then, and for an entry left null, the shell's calls do
// nothing.
struct WebConnectionCalls
{
    // After every response, a redirect's too. The header text is a
    // "Status: HTTP/1.1 <code> <reason>" line and one "Name: value" line per
    // response header, each ended by a line feed; the expected length is 0
    // when unknown or for a 3xx status.
    void (*onResponse)(void* connection, int32_t status, uint32_t expectedLength,
                       const char* headerText) = nullptr;
    // A status of 400 or more (before its response, with the reason phrase),
    // or a failure of the connection (a negative code and its description).
    void (*onError)(void* connection, int32_t code, const char* message) = nullptr;
    void (*onData)(void* connection, const uint8_t* bytes, uint32_t length,
                   uint32_t expectedLength) = nullptr;
    // The body is complete.
    void (*onFinished)(void* connection) = nullptr;
    // The body bytes written so far.
    void (*onBytesSent)(void* connection, uint32_t totalBytesWritten) = nullptr;
};

void SetWebConnectionCalls(const WebConnectionCalls& calls);
const WebConnectionCalls& GetWebConnectionCalls();
