#pragma once

#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Startup/IncludedClasses.h"
#include "Runtime/Transfer/ObjectTransfer.h"
#include "Tests/Runtime/Transfer/SerializeTestUtilities.h"

#include <string>
#include <vector>

// The classes of this build registered afresh per test, with logged messages
// recorded; objects made by Produce are destroyed after the test.
class SettingsTest : public FreshObjectRegistry
{
protected:
    void SetUp() override
    {
        FreshObjectRegistry::SetUp();
        RegisterIncludedClasses();
        Object::SetUpClassRegistry();
        s_Log.clear();
        GetCallbackRegistry().logMessage.Register(&Record);
        SetConsolePrintHook([](int32_t, const char*, va_list) { return 1; });
    }
    void TearDown() override
    {
        for (Object* object : m_Produced)
            DestroyObjectInstance(object);
        SetConsolePrintHook(nullptr);
        GetCallbackRegistry().logMessage.Unregister(&Record);
        FreshObjectRegistry::TearDown();
    }

    template <typename T> T* Produce()
    {
        m_Produced.push_back(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        return static_cast<T*>(m_Produced.back());
    }

    // Write pass, then the read pass into a new object.
    template <typename T> T* RoundTrip(T& original)
    {
        T* copy = Produce<T>();
        EXPECT_TRUE(ReadFromBytes<BinaryStreamReader>(*copy, WriteToBytes(original)));
        return copy;
    }

    // The tolerant read of bytes a stored layout wrote.
    template <typename T, typename Stored> T* ReadTolerantly(Stored& stored, const char* typeName)
    {
        TypeTree tree(kMemTypeTree);
        GenerateTypeTree(stored, typeName, tree, 0);
        T* object = Produce<T>();
        EXPECT_TRUE(ReadTolerantFromBytes(*object, typeName, tree, WriteToBytes(stored)));
        return object;
    }

    static std::vector<std::string>& Log() { return s_Log; }

private:
    static void Record(const char* message, const char*, LogType, bool) { s_Log.push_back(message); }
    static inline std::vector<std::string> s_Log;
    std::vector<Object*> m_Produced;
};
