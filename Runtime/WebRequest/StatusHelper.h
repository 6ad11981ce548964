#pragma once

#include <cstdint>

// A response's HTTP status and its classes; 0 until a response arrives (a
// connection failure stores the failure's code instead).
class StatusHelper
{
public:
    int64_t GetStatusCode() const { return m_StatusCode; }
    void SetStatusCode(int64_t code) { m_StatusCode = code; }
    // 400 and above.
    bool IsError() const;
    // Not 100, 101 or a redirect.
    bool IsFinalResponse() const;
    // 300 to 307 but 304 and 306 (308 is not one).
    bool IsRedirect() const;

private:
    int64_t m_StatusCode = 0;
};
