#pragma once

#include <set>
#include <string>

namespace Vesperine
{
// One message of a shader load: errors fail the load, warnings do not.
struct ShaderErrorMessage
{
    std::string message;
    std::string file;
    std::string platform;
    int platformNumber = -1;
    int line = 0;
    bool warning = false;
    bool extra = false;
};

// The messages collected while one shader loads, ordered errors first, then
// by file, line, platform and text; a message added twice is kept once.
class ShaderErrors
{
public:
    struct Order
    {
        bool operator()(const ShaderErrorMessage& a, const ShaderErrorMessage& b) const;
    };
    using Messages = std::set<ShaderErrorMessage, Order>;

    void AddShaderError(const std::string& message, int line, bool warning);
    bool HasErrors() const;
    const Messages& GetMessages() const { return m_Messages; }

private:
    Messages m_Messages;
};
} // namespace Vesperine
