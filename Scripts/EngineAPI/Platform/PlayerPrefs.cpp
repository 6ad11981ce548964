#include "Scripts/EngineAPI/Platform/PlayerPrefs.h"

#include "Scripts/EngineAPI/Core/InternalCallSlot.h"

using calvex::Ref;
using calvex::String;
using calvex::MA::Public;
using calvex::MA::Static;

namespace OrvelEngine
{
namespace
{
InternalCall<bool(String*, int32_t)> s_TrySetInt{
    "OrvelEngine.PlayerPrefs::TrySetInt(System.String,System.Int32)"};
InternalCall<bool(String*, float)> s_TrySetFloat{
    "OrvelEngine.PlayerPrefs::TrySetFloat(System.String,System.Single)"};
InternalCall<bool(String*, String*)> s_TrySetString{
    "OrvelEngine.PlayerPrefs::TrySetSetString(System.String,System.String)"};
InternalCall<int32_t(String*, int32_t)> s_GetInt{
    "OrvelEngine.PlayerPrefs::GetInt(System.String,System.Int32)"};
InternalCall<float(String*, float)> s_GetFloat{
    "OrvelEngine.PlayerPrefs::GetFloat(System.String,System.Single)"};
InternalCall<String*(String*, String*)> s_GetString{
    "OrvelEngine.PlayerPrefs::GetString(System.String,System.String)"};
InternalCall<bool(String*)> s_HasKey{"OrvelEngine.PlayerPrefs::HasKey(System.String)"};
InternalCall<void(String*)> s_DeleteKey{"OrvelEngine.PlayerPrefs::DeleteKey(System.String)"};

void RaiseUnlessWritten(bool written)
{
    if (!written)
        calvex::Raise(Ref<calvex::Exception>(
            calvex::New<PreferenceWriteException>(
                calvex::NewString(std::string_view("Could not store preference value")))
                .Get()));
}
} // namespace

void PreferenceWriteException::Reflect(calvex::ClassBuilder<PreferenceWriteException>& r)
{
    r.Method(".ctor", &PreferenceWriteException::Ctor);
}

void PreferenceWriteException::Ctor(Ref<String> message)
{
    _message = std::move(message);
}

void PlayerPrefs::Reflect(calvex::ClassBuilder<PlayerPrefs>& r)
{
    using P = PlayerPrefs;
    r.Method("SetInt", &P::SetInt, Public | Static);
    r.Method("SetFloat", &P::SetFloat, Public | Static);
    r.Method("SetString", &P::SetString, Public | Static);
    r.Method("GetInt", static_cast<int32_t (*)(Ref<String>, int32_t)>(&P::GetInt), Public | Static);
    r.Method("GetInt", static_cast<int32_t (*)(Ref<String>)>(&P::GetInt), Public | Static);
    r.Method("GetFloat", static_cast<float (*)(Ref<String>, float)>(&P::GetFloat), Public | Static);
    r.Method("GetFloat", static_cast<float (*)(Ref<String>)>(&P::GetFloat), Public | Static);
    r.Method("GetString", static_cast<Ref<String> (*)(Ref<String>, Ref<String>)>(&P::GetString),
             Public | Static);
    r.Method("GetString", static_cast<Ref<String> (*)(Ref<String>)>(&P::GetString), Public | Static);
    r.Method("HasKey", &P::HasKey, Public | Static);
    r.Method("DeleteKey", &P::DeleteKey, Public | Static);
}

void PlayerPrefs::SetInt(Ref<String> key, int32_t value)
{
    RaiseUnlessWritten(s_TrySetInt(key.Get(), value));
}

void PlayerPrefs::SetFloat(Ref<String> key, float value)
{
    RaiseUnlessWritten(s_TrySetFloat(key.Get(), value));
}

void PlayerPrefs::SetString(Ref<String> key, Ref<String> value)
{
    RaiseUnlessWritten(s_TrySetString(key.Get(), value.Get()));
}

int32_t PlayerPrefs::GetInt(Ref<String> key, int32_t defaultValue)
{
    return s_GetInt(key.Get(), defaultValue);
}

int32_t PlayerPrefs::GetInt(Ref<String> key)
{
    return GetInt(std::move(key), 0);
}

float PlayerPrefs::GetFloat(Ref<String> key, float defaultValue)
{
    return s_GetFloat(key.Get(), defaultValue);
}

float PlayerPrefs::GetFloat(Ref<String> key)
{
    return GetFloat(std::move(key), 0.0f);
}

Ref<String> PlayerPrefs::GetString(Ref<String> key, Ref<String> defaultValue)
{
    return Ref<String>(s_GetString(key.Get(), defaultValue.Get()));
}

Ref<String> PlayerPrefs::GetString(Ref<String> key)
{
    return GetString(std::move(key), calvex::NewString(std::string_view("")));
}

bool PlayerPrefs::HasKey(Ref<String> key)
{
    return s_HasKey(key.Get());
}

void PlayerPrefs::DeleteKey(Ref<String> key)
{
    s_DeleteKey(key.Get());
}
} // namespace OrvelEngine
