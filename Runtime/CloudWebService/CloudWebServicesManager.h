#pragma once

#include "Runtime/BaseClasses/GameManager.h"

#include <cstdint>
#include <map>
#include <vector>

namespace OrvelEngine::CloudWebService
{
class CloudServiceHandler;
}

// The global manager of the cloud services (manager slot 20): at most one
// handler per service type, created on first request, and the initialized
// handlers, updated once per frame from the player loop's cloud-services
// hook. Its map holds one reference to each handler. Main thread only.
class CloudWebServicesManager : public GlobalGameManager
{
public:
    static constexpr int32_t kClassID = 301;
    using Handler = OrvelEngine::CloudWebService::CloudServiceHandler;

    CloudWebServicesManager(int32_t label, CreationMode mode);
    ~CloudWebServicesManager() override;

    int32_t GetClassID() const override { return kClassID; }

    // Null for types other than 1 (analytics) and 2 (editor analytics).
    Handler* GetOrCreateCloudServiceHandler(uint32_t type);
    void RemoveHandler(Handler& handler);
    void AddActiveHandler(Handler& handler);
    void RemoveActiveHandler(Handler& handler);
    void Update();
    // Every mapped handler but the editor-analytics one.
    void ShutdownHandlers();
    const std::vector<Handler*>& GetActiveHandlers() const { return m_ActiveHandlers; }

    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        GlobalGameManager::Transfer(transfer);
    }
    ORVEL_DECLARE_OBJECT_SERIALIZE()

private:
    std::map<int32_t, Handler*> m_Handlers;
    std::vector<Handler*> m_ActiveHandlers;
};

// The manager in its slot, null when there is none.
CloudWebServicesManager* GetCloudWebServicesManagerPtr();
void RegisterClass_CloudWebServicesManager();
