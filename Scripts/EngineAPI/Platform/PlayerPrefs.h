#pragma once

#include "Platform/Calvex/Calvex.h"
#include "Platform/Calvex/Exception.h"

#include <cstdint>

// The scripts' preferences: integers, floats and texts by key, kept by the
// player's preference store from one run to the next. A read answers the
// default when the key is missing or holds another kind; "a@b" and "a_b" name
// one entry; a null key or value is taken as the empty string. A setter whose
// write the store refused raises PreferenceWriteException.
namespace OrvelEngine
{
class PreferenceWriteException : public calvex::Exception
{
    CALVEX_CLASS(PreferenceWriteException, calvex::Exception);
    void Ctor(calvex::Ref<calvex::String> message);
};

class PlayerPrefs : public calvex::MObject
{
    CALVEX_CLASS(PlayerPrefs, calvex::MObject);
    static void SetInt(calvex::Ref<calvex::String> key, int32_t value);
    static void SetFloat(calvex::Ref<calvex::String> key, float value);
    static void SetString(calvex::Ref<calvex::String> key, calvex::Ref<calvex::String> value);
    static int32_t GetInt(calvex::Ref<calvex::String> key, int32_t defaultValue);
    static int32_t GetInt(calvex::Ref<calvex::String> key);
    static float GetFloat(calvex::Ref<calvex::String> key, float defaultValue);
    static float GetFloat(calvex::Ref<calvex::String> key);
    static calvex::Ref<calvex::String> GetString(calvex::Ref<calvex::String> key,
                                                 calvex::Ref<calvex::String> defaultValue);
    static calvex::Ref<calvex::String> GetString(calvex::Ref<calvex::String> key);
    static bool HasKey(calvex::Ref<calvex::String> key);
    static void DeleteKey(calvex::Ref<calvex::String> key);
};
} // namespace OrvelEngine
