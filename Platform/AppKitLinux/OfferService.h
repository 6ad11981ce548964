#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace appkit
{
// The offer-wall and rewarded-video service of the headless back end, played by the input script's
// "offer" lines: this machine has no offer network. It answers deterministically: a request for a
// placement whose content the script made available answers "request succeeded" and "content ready" in the
// next frame, any other "request failed" with "no content"; showing ready content answers "content shown"
// in the next frame. Answers go to the sink as a message name and its fields. Without the headless back end
// nothing drives it, so the client never connects. Main thread only.
class OfferService
{
public:
    struct Answer
    {
        std::string message;
        std::vector<std::string> fields;
    };
    using Sink = std::function<void(const Answer&)>;

    static OfferService& Shared();

    void SetSink(Sink sink) { m_Sink = std::move(sink); }
    bool IsConnected() const { return m_Connected; }
    bool CreatePlacement(const std::string& name) { return !name.empty(); }
    void Request(const std::string& name);
    void Show(const std::string& name);
    bool IsContentReady(const std::string& name) const { return m_Ready.count(name) != 0; }
    void CompleteRequest(const std::string& request) { m_Completed.push_back(request); }
    void ShowEarnedCurrencyNotice() { ++m_Notices; }
    const std::vector<std::string>& CompletedRequests() const { return m_Completed; }
    int32_t NoticesShown() const { return m_Notices; }

    // Whether an input-script line's words after "offer" are one of the service's commands:
    // connect | refuse | content NAME | withdraw NAME | dismiss NAME | video start | video fail TEXT... |
    // video complete | purchase NAME PRODUCT | reward NAME ITEM QUANTITY | earned CURRENCY AMOUNT.
    static bool IsCommand(const std::vector<std::string>& words);
    // Plays a command (false, and nothing done, for words that are none).
    bool Play(const std::vector<std::string>& words);
    // The start of a frame: answers due by then reach the sink, in the order they were made.
    void BeginFrame(uint64_t frame);
    // Back to a new process's state but for the sink (tests).
    void Reset();

private:
    void Queue(std::string message, std::vector<std::string> fields, bool nextFrame);

    struct Due
    {
        uint64_t frame;
        Answer answer;
    };
    Sink m_Sink;
    uint64_t m_Frame = 0;
    bool m_Connected = false;
    std::set<std::string> m_Available;
    std::set<std::string> m_Ready;
    std::vector<Due> m_Due;
    std::vector<std::string> m_Completed;
    int32_t m_Notices = 0;
    uint64_t m_NextRequestId = 1;
};
} // namespace appkit
