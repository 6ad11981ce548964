/*
 * Gives the platform's key-value store a typed interface of ints, floats and strings. Setters wrap
 * the value with its kind and go through Store; getters go through Fetch and then check the kind
 * before using the matching field. Both helpers, and DeleteKey, map the key with KeyToStoreKey, so
 * a value is found under the same spelling it was written with.
 */
#include "Platform/Services/PlayerPrefsIPhone.h"

#include "Platform/Services/UserDefaults.h"

namespace
{
bool Store(const char* key, const UserDefaultValue& value)
{
    return UserDefaultsSet(PlayerPrefsIPhone::KeyToStoreKey(key).c_str(), value);
}

bool Fetch(const char* key, UserDefaultValue& out)
{
    return UserDefaultsGet(PlayerPrefsIPhone::KeyToStoreKey(key).c_str(), out);
}
} // namespace

String PlayerPrefsIPhone::KeyToStoreKey(const char* key)
{
    // A null key becomes the empty key; "a@b" becomes "a_b".
    String mapped(key != nullptr ? key : "");
    for (char& c : mapped)
        if (c == '@')
            c = '_';
    return mapped;
}

bool PlayerPrefsIPhone::SetInt(const char* key, int32_t value)
{
    UserDefaultValue stored;
    stored.kind = UserDefaultKind::kInteger;
    stored.integer = value;
    return Store(key, stored);
}

bool PlayerPrefsIPhone::SetFloat(const char* key, float value)
{
    UserDefaultValue stored;
    stored.kind = UserDefaultKind::kFloat;
    stored.real = value;
    return Store(key, stored);
}

bool PlayerPrefsIPhone::SetString(const char* key, const char* value)
{
    UserDefaultValue stored;
    stored.kind = UserDefaultKind::kString;
    // Null is stored as an empty text, not as a removal, so HasKey answers true afterwards if the
    // store took it.
    stored.text = value != nullptr ? value : "";
    return Store(key, stored);
}

int32_t PlayerPrefsIPhone::GetInt(const char* key, int32_t defaultValue)
{
    UserDefaultValue value;
    if (!Fetch(key, value) ||
        (value.kind != UserDefaultKind::kInteger && value.kind != UserDefaultKind::kBoolean))
        return defaultValue;
    // Values from SetInt fit and come back unchanged; a wider stored integer keeps only its low 32
    // bits.
    return static_cast<int32_t>(value.integer);
}

float PlayerPrefsIPhone::GetFloat(const char* key, float defaultValue)
{
    UserDefaultValue value;
    if (!Fetch(key, value) ||
        (value.kind != UserDefaultKind::kFloat && value.kind != UserDefaultKind::kDouble))
        return defaultValue;
    // Exact for a stored float; a stored double may lose precision here.
    return static_cast<float>(value.real);
}

String PlayerPrefsIPhone::GetString(const char* key, const char* defaultValue)
{
    UserDefaultValue value;
    if (!Fetch(key, value) || value.kind != UserDefaultKind::kString)
        return String(defaultValue != nullptr ? defaultValue : "");
    return value.text;
}

bool PlayerPrefsIPhone::HasKey(const char* key)
{
    UserDefaultValue value;
    return Fetch(key, value);
}

void PlayerPrefsIPhone::DeleteKey(const char* key)
{
    // The store's answer is dropped, so a failed removal does not reach the caller.
    UserDefaultsRemove(KeyToStoreKey(key).c_str());
}

void PlayerPrefsIPhone::Sync()
{
    UserDefaultsSynchronize();
}
