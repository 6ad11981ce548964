#include "Runtime/Graphics/DeviceSupport/FastPropertyName.h"

#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Core/Services/CRC32.h"
#include "Runtime/Graphics/Device/BuiltinShaderParamNames.h"

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr const char* kNoName = "<noninit>";

struct PendingRequest
{
    FastPropertyName* target;
    const char* name;
};

struct NameState
{
    // Byte-wise ordered; the keys are the owned copies of the names.
    std::map<std::string, int32_t, std::less<>> names;
    // Entry n: the name of dynamic identifier n (points into the map's keys).
    std::vector<const char*> dynamicNames;
};

constinit std::unique_ptr<NameState> s_State;
// Never reset, not even by cleanup: identifiers handed out stay unique.
constinit int32_t s_NextDynamicID = 0;
// Requests made while no name state exists, and every StaticPropertyName.
// They are kept after being resolved, so a later initialisation resolves
// every static request again against its new state. Growing past any fixed
// size is fine: it holds one entry per static request.
constinit std::vector<PendingRequest> s_Pending;

int32_t BuiltinIdentifier(const char* name)
{
    int32_t index = -1;
    if (FindBuiltinVector(name, &index))
        return int32_t(FastPropertyName::kBuiltinVectorTag | uint32_t(index));
    if (FindBuiltinMatrix(name, &index))
        return int32_t(FastPropertyName::kBuiltinMatrixTag | uint32_t(index));
    if (FindBuiltinTexture(name, &index))
        return int32_t(FastPropertyName::kBuiltinTextureTag | uint32_t(index));
    return -1;
}

int32_t Resolve(NameState& state, const char* name)
{
    const auto found = state.names.find(std::string_view(name));
    if (found != state.names.end())
        return found->second;
    int32_t id = BuiltinIdentifier(name);
    const auto inserted = state.names.emplace(name, id).first;
    if (id == -1)
    {
        id = s_NextDynamicID++;
        inserted->second = id;
        // Identifiers handed out before a cleanup leave gaps in the new list.
        if (state.dynamicNames.size() <= size_t(id))
            state.dynamicNames.resize(size_t(id) + 1, nullptr);
        state.dynamicNames[size_t(id)] = inserted->first.c_str();
    }
    return id;
}

const InitializeAndCleanupRegistration s_Registration([](void*) { InitializeShaderPropertyNames(); },
                                                      [](void*) { CleanupShaderPropertyNames(); }, 0);
} // namespace

void FastPropertyName::Init(const char* name)
{
    if (!name)
        return;
    if (!s_State)
    {
        s_Pending.push_back({this, name});
        return;
    }
    index = Resolve(*s_State, name);
}

StaticPropertyName::StaticPropertyName(const char* name)
{
    s_Pending.push_back({this, name});
    if (s_State)
        index = Resolve(*s_State, name);
}

const char* FastPropertyName::GetName() const
{
    return GetPropertyName(index);
}

int32_t PropertyNameToID(const char* name)
{
    // A request made now would be resolved later through the address of this
    // temporary (and the caller's name, which need not outlive the call).
    if (!s_State)
        return -1;
    FastPropertyName property;
    property.Init(name);
    return property.index;
}

const char* GetPropertyName(int32_t id)
{
    const char* name = nullptr;
    const int32_t builtin = int32_t(uint32_t(id) & FastPropertyName::kBuiltinIndexMask);
    switch (uint32_t(id) & FastPropertyName::kBuiltinTagMask)
    {
    case FastPropertyName::kBuiltinVectorTag:
        name = GetBuiltinVectorName(builtin);
        break;
    case FastPropertyName::kBuiltinMatrixTag:
        name = GetBuiltinMatrixName(builtin);
        break;
    case FastPropertyName::kBuiltinTextureTag:
        name = id == -1 ? nullptr : GetBuiltinTextureName(builtin);
        break;
    default:
        if (s_State && size_t(id) < s_State->dynamicNames.size())
            name = s_State->dynamicNames[size_t(id)];
        break;
    }
    return name ? name : kNoName;
}

uint32_t ShaderPropertyNameHash(const char* name)
{
    return CRC32(name, std::strlen(name)) & 0x0FFFFFFFu;
}

int32_t FindPropertyIDByNameHash(uint32_t hash)
{
    if (!s_State)
        return -1;
    int32_t found = -1;
    for (const auto& [name, id] : s_State->names)
        if (ShaderPropertyNameHash(name.c_str()) == hash)
            found = id;
    return found;
}

void InitializeShaderPropertyNames()
{
    BuildBuiltinParamNameTables();
    s_State = std::make_unique<NameState>();
    // Index-based: resolving never queues (the state exists), so the list stays put.
    for (size_t i = 0; i < s_Pending.size(); ++i)
        s_Pending[i].target->index = Resolve(*s_State, s_Pending[i].name);
}

void CleanupShaderPropertyNames()
{
    s_State.reset();
    DestroyBuiltinParamNameTables();
}
