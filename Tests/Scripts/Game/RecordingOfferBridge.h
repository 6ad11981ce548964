#pragma once

#include "Platform/Calvex/Calvex.h"
#include "Platform/Calvex/InternalCall.h"
#include "Scripts/Game/Offers/OfferBridgeCalls.h"

#include <deque>
#include <set>
#include <string>
#include <vector>

// The offer bridge as a record: the client's calls are written down, and its answers (connected, which
// names it creates, which placements have content) are the test's to set. Install registers it as the
// bridge's internal calls; Clear forgets the record.
struct RecordingOfferBridge
{
    static inline bool connected = false;
    static inline std::set<std::string> refusedNames;
    static inline std::set<std::string> readyNames;
    static inline std::vector<std::string> calls;
    // What the client's component takes in its next update.
    static inline std::deque<std::string> answers;

    static std::string Utf8(calvex::String* text) { return text == nullptr ? "<null>" : text->ToUtf8(); }
    static bool IsConnected() { return connected; }
    static bool CreatePlacement(calvex::String* name)
    {
        calls.push_back("create " + Utf8(name));
        return refusedNames.count(Utf8(name)) == 0;
    }
    static void Request(calvex::String* name) { calls.push_back("request " + Utf8(name)); }
    static void Show(calvex::String* name) { calls.push_back("show " + Utf8(name)); }
    static bool IsReady(calvex::String* name) { return readyNames.count(Utf8(name)) != 0; }
    static void Complete(calvex::String* request) { calls.push_back("complete " + Utf8(request)); }
    static void Notice() { calls.push_back("notice"); }
    static calvex::String* TakeAnswer()
    {
        if (answers.empty())
            return nullptr;
        const std::string answer = answers.front();
        answers.pop_front();
        return calvex::String::FromUtf8(answer).Get();
    }

    static void Install()
    {
        calvex::RegisterInternalCall(TouchGame::kOfferIsConnectedCall, &IsConnected);
        calvex::RegisterInternalCall(TouchGame::kOfferCreatePlacementCall, &CreatePlacement);
        calvex::RegisterInternalCall(TouchGame::kOfferRequestCall, &Request);
        calvex::RegisterInternalCall(TouchGame::kOfferShowCall, &Show);
        calvex::RegisterInternalCall(TouchGame::kOfferIsReadyCall, &IsReady);
        calvex::RegisterInternalCall(TouchGame::kOfferCompleteCall, &Complete);
        calvex::RegisterInternalCall(TouchGame::kOfferNoticeCall, &Notice);
        calvex::RegisterInternalCall(TouchGame::kOfferTakeAnswerCall, &TakeAnswer);
    }
    static void Clear()
    {
        connected = false;
        refusedNames.clear();
        readyNames.clear();
        calls.clear();
        answers.clear();
    }
};
