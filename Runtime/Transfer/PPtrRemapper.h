#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Transfer/GenerateIDFunctor.h"
#include "Runtime/Transfer/SerializeTraits.h"

// The reference-remap pass: walks a transfer routine and hands every
// persistent reference to a GenerateIDFunctor, with the meta flags of the
// innermost PushMetaFlag group; with write-back the answers replace the
// references. Values other than references are left alone.
class PPtrRemapper
{
public:
    PPtrRemapper(GenerateIDFunctor* functor, bool writeBack, uint32_t options = 0, void* userData = nullptr);

    uint32_t GetOptions() const { return m_Options; }
    void* GetUserData() const { return m_UserData; }

    void SetVersion(int16_t) {}
    void Align() {}
    void TransferTypeless(uint32_t*, const char*, uint32_t = 0) {}
    void TransferTypelessData(uint32_t, void*) {}

    void PushMetaFlag(uint32_t metaFlags);
    void PopMetaFlag();
    uint32_t GetMetaFlags() const { return m_MetaFlags; }
    // Whether the functor's answers replace the references.
    bool RewritesIDs() const { return m_WriteBack; }

    // The hook a persistent pointer's transfer calls with the instance ID it holds.
    void RemapInstanceID(int32_t& instanceID);

    template <typename T> void Transfer(T& value, const char* name, uint32_t metaFlags = 0);

private:
    uint32_t m_Options;
    void* m_UserData;
    GenerateIDFunctor* m_Functor;
    dynamic_array<uint32_t> m_MetaFlagStack;
    uint32_t m_MetaFlags = 0;
    bool m_WriteBack;
};

template <typename T> void PPtrRemapper::Transfer(T& value, const char*, uint32_t metaFlags)
{
    if constexpr (SerializePrimitive<T> || SerializeString<T>)
        return;
    else
    {
        // A field's own meta flags (0x40: follow this reference) hold for everything inside it.
        if (metaFlags != 0)
            PushMetaFlag(metaFlags);
        if constexpr (SerializeMap<T>)
        {
            for (auto& pair : value)
            {
                auto first = pair.first;
                Transfer(first, CommonString::kFirst);
                Transfer(pair.second, CommonString::kSecond);
            }
        }
        else if constexpr (SerializeArray<T>)
        {
            if constexpr (!SerializePrimitive<typename T::value_type>)
                for (auto& element : value)
                    Transfer(element, "data");
        }
        else
            value.Transfer(*this);
        if (metaFlags != 0)
            PopMetaFlag();
    }
}
