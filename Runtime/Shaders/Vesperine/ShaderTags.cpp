/*
 * Turns tag strings into integer identifiers and reads light modes and render queues back out of
 * them. One registry, shared by the functions here, pairs a case-insensitive map from string to
 * identifier with a vector from identifier to string. Tag maps hold only identifiers, so
 * GetPassLightMode looks up a fixed name identifier, turns the value identifier back into text and
 * matches that against a table. ParseRenderQueue works on plain text and does not touch the
 * registry.
 */
#include "Runtime/Shaders/Vesperine/ShaderTags.h"

#include "Runtime/Core/Logging/LogString.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

namespace
{
char FoldCase(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

struct CaseInsensitiveLess
{
    bool operator()(const std::string& a, const std::string& b) const
    {
        const size_t n = a.size() < b.size() ? a.size() : b.size();
        for (size_t i = 0; i < n; ++i)
        {
            // Compared as unsigned, so bytes above 127 sort after ASCII whether or not char is
            // signed.
            const auto ca = static_cast<unsigned char>(FoldCase(a[i]));
            const auto cb = static_cast<unsigned char>(FoldCase(b[i]));
            if (ca != cb)
                return ca < cb;
        }
        return a.size() < b.size();
    }
};

bool EqualsIgnoringCase(const std::string& a, const char* b)
{
    size_t i = 0;
    for (; i < a.size() && b[i] != 0; ++i)
    {
        if (FoldCase(a[i]) != FoldCase(b[i]))
            return false;
    }
    // Both strings must end together: "VERTEX" stops at index 6 of "VERTEXLM", where an L remains,
    // so it does not match.
    return i == a.size() && b[i] == 0;
}

std::string UpperCase(std::string text)
{
    for (char& c : text)
    {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

class TagRegistry
{
public:
    TagRegistry()
    {
        // Identifiers are handed out by position, so this order must match ShaderTagID: "QUEUE" is
        // eighth and gets 7, kShaderTagQueue.
        for (const char* name :
             {"LIGHTMODE", "SHADOWCASTER", "SHADOWCOLLECTOR", "Vertex", "VertexLM", "VertexLMRGBM", "true",
              "QUEUE", "REQUIREOPTIONS", "FORCENOSHADOWCASTING", "IGNOREPROJECTOR", "SHADOWSUPPORT"})
            Intern(name);
    }

    // The first spelling registered is the one kept: interning "Queue" returns 7, and Name(7)
    // still gives "QUEUE".
    int Intern(const std::string& name)
    {
        auto found = m_IDs.find(name);
        if (found != m_IDs.end())
            return found->second;
        // The identifier is the index the name is about to take in m_Names; nothing is ever
        // removed, so it stays valid.
        const int identifier = static_cast<int>(m_Names.size());
        m_IDs.emplace(name, identifier);
        m_Names.push_back(name);
        return identifier;
    }

    // The pointer goes into a vector, so it holds only until Intern adds another name.
    const std::string* Name(int identifier) const
    {
        if (identifier < 0 || identifier >= static_cast<int>(m_Names.size()))
            return nullptr;
        return &m_Names[static_cast<size_t>(identifier)];
    }

private:
    std::map<std::string, int, CaseInsensitiveLess> m_IDs;
    std::vector<std::string> m_Names;
};

TagRegistry& Registry()
{
    // Built on the first call, so the fixed names are in place before any lookup.
    static TagRegistry registry;
    return registry;
}

struct LightModeRow
{
    const char* name;
    int pathBit;
};

// Indexed by ShaderLightMode, so rows must keep the enum's order; a missing row would leave a null
// name at the end.
constexpr LightModeRow kLightModes[kLightModeCount] = {
    {"ALWAYS", 5},       {"VERTEX", 0},          {"VERTEXLM", 1},    {"VERTEXLMRGBM", 1},
    {"FORWARDBASE", 2},  {"FORWARDADD", 2},      {"PREPASSBASE", 3}, {"PREPASSFINAL", 3},
    {"SHADOWCASTER", 5}, {"SHADOWCOLLECTOR", 5}, {"DEFERRED", 4},    {"META", 5},
};

// Bit n set: light mode n counts in the path mask.
constexpr unsigned kCountedLightModes = 0x4FE;

struct QueueRow
{
    const char* name;
    int queue;
};

constexpr QueueRow kQueues[] = {
    {"BACKGROUND", 1000}, {"GEOMETRY", 2000}, {"ALPHATEST", 2450}, {"TRANSPARENT", 3000}, {"OVERLAY", 4000},
};
} // namespace

int ShaderTagNameToID(const std::string& name)
{
    return Registry().Intern(name);
}

const std::string& ShaderTagIDToName(int identifier)
{
    static const std::string unknown = "<unknown tag>";
    const std::string* name = Registry().Name(identifier);
    return name != nullptr ? *name : unknown;
}

// Leaves queue untouched when it returns false. "Transparent-100" matches the 3000 row, reads -100
// and gives 2900.
bool ParseRenderQueue(const std::string& value, int& queue)
{
    const std::string upper = UpperCase(value);
    for (const QueueRow& row : kQueues)
    {
        const std::string name = row.name;
        if (upper.compare(0, name.size(), name) != 0)
            continue;
        if (upper.size() == name.size())
        {
            queue = row.queue;
            return true;
        }
        const char* rest = upper.c_str() + name.size();
        char* end = nullptr;
        // strtol sets errno on overflow but never clears it, so an old ERANGE would reject a good
        // offset.
        errno = 0;
        const long offset = std::strtol(rest, &end, 10);
        // An offset whose sum does not fit an int is no queue at all.
        const long long sum = static_cast<long long>(row.queue) + offset;
        if (end == rest || errno == ERANGE || sum > INT_MAX || sum < INT_MIN)
            continue;
        queue = row.queue + static_cast<int>(offset);
        return true;
    }
    return false;
}

int LightModePathBit(int lightMode)
{
    if (lightMode < 0 || lightMode >= kLightModeCount)
        return 5;
    return kLightModes[lightMode].pathBit;
}

bool IsLightModeCountedInPathMask(int lightMode)
{
    // 0x4FE has bits 1 to 7 and 10 set, leaving out always, both shadow modes and meta. The range
    // test comes first to keep the shift valid.
    return lightMode >= 0 && lightMode < kLightModeCount && ((kCountedLightModes >> lightMode) & 1u) != 0;
}

PassLightMode GetPassLightMode(const ShaderTagMap& tags)
{
    PassLightMode result;
    auto lightMode = tags.find(kShaderTagLightMode);
    if (lightMode != tags.end())
    {
        const std::string& value = ShaderTagIDToName(lightMode->second);
        int mode = -1;
        for (int i = 0; i < kLightModeCount && mode < 0; ++i)
        {
            if (EqualsIgnoringCase(value, kLightModes[i].name))
                mode = i;
        }
        if (mode < 0)
        {
            ORVEL_LOG_ERROR(("Invalid lightMode: " + value).c_str());
            mode = kLightModeAlways;
        }
        result.lightMode = mode;
    }
    auto options = tags.find(kShaderTagRequireOptions);
    // Upper-cased because the registry may hold any spelling; a substring search finds the option
    // among others in the value.
    if (options != tags.end())
        result.requiresSoftVegetation =
            UpperCase(ShaderTagIDToName(options->second)).find("SOFTVEGETATION") != std::string::npos;
    return result;
}
