/*
 * Simulates an offer service by turning client calls and script commands into queued answers.
 * Request, Show and Play put answers in m_Due stamped with a frame, and BeginFrame sends those
 * that are due to the sink. A name moves from m_Available, set by the script, to m_Ready when its
 * "content ready" answer goes out, and Show uses that readiness up.
 */
#include "Platform/AppKitLinux/OfferService.h"

#include <utility>

namespace appkit
{
OfferService& OfferService::Shared()
{
    static OfferService s_Service;
    return s_Service;
}

void OfferService::Reset()
{
    // Assigning a new object would also clear the sink, so it is kept aside. Frame and request
    // numbers start over.
    Sink sink = std::move(m_Sink);
    *this = OfferService();
    m_Sink = std::move(sink);
}

void OfferService::Queue(std::string message, std::vector<std::string> fields, bool nextFrame)
{
    // With m_Frame at 7, nextFrame stamps 8, otherwise 7. Either way the answer waits for a later
    // BeginFrame call.
    m_Due.push_back({nextFrame ? m_Frame + 1 : m_Frame, {std::move(message), std::move(fields)}});
}

void OfferService::Request(const std::string& name)
{
    // Without a connection there is no answer at all, not even a failure.
    if (!m_Connected)
        return;
    if (m_Available.count(name) != 0)
    {
        Queue("request succeeded", {name}, true);
        Queue("content ready", {name}, true);
        return;
    }
    // A failed request also ends any readiness left from an earlier one.
    m_Ready.erase(name);
    Queue("request failed", {name, "no content"}, true);
}

void OfferService::Show(const std::string& name)
{
    // The erase both tests and consumes readiness, so a second Show does nothing until content is
    // ready again.
    if (!m_Connected || m_Ready.erase(name) == 0)
        return;
    Queue("content shown", {name}, true);
}

bool OfferService::IsCommand(const std::vector<std::string>& words)
{
    if (words.empty())
        return false;
    const std::string& action = words[0];
    const size_t n = words.size();
    if (action == "video")
        return (n == 2 && (words[1] == "start" || words[1] == "complete")) || (n >= 3 && words[1] == "fail");
    return ((action == "connect" || action == "refuse") && n == 1) ||
           ((action == "content" || action == "withdraw" || action == "dismiss") && n == 2) ||
           ((action == "purchase" || action == "earned") && n == 3) || (action == "reward" && n == 4);
}

bool OfferService::Play(const std::vector<std::string>& words)
{
    // This check on the word counts makes the indexing below valid.
    if (!IsCommand(words))
        return false;
    const std::string& action = words[0];
    const size_t n = words.size();
    if (action == "connect" && n == 1)
    {
        m_Connected = true;
        Queue("connected", {}, false);
    }
    else if (action == "refuse" && n == 1)
    {
        m_Connected = false;
        Queue("connect failed", {}, false);
    }
    else if (action == "content" && n == 2)
        m_Available.insert(words[1]);
    else if (action == "withdraw" && n == 2)
    {
        m_Available.erase(words[1]);
        m_Ready.erase(words[1]);
    }
    else if (action == "dismiss" && n == 2)
        Queue("content dismissed", {words[1]}, false);
    else if (action == "video" && n == 2 && words[1] == "start")
        Queue("video start", {}, false);
    else if (action == "video" && n == 2 && words[1] == "complete")
        Queue("video complete", {}, false);
    else if (action == "video" && n >= 3 && words[1] == "fail")
    {
        // The remaining words are joined again with single spaces: "video fail no network" gives
        // the one field "no network".
        std::string text = words[2];
        for (size_t i = 3; i < n; ++i)
            text += " " + words[i];
        Queue("video fail", {text}, false);
    }
    else if (action == "purchase" && n == 3)
        Queue("purchase", {words[1], "r" + std::to_string(m_NextRequestId++), words[2]}, false);
    else if (action == "reward" && n == 4)
        Queue("reward", {words[1], "r" + std::to_string(m_NextRequestId++), words[2], words[3]}, false);
    else if (action == "earned" && n == 3)
        Queue("earned", {words[1], words[2]}, false);
    return true;
}

void OfferService::BeginFrame(uint64_t frame)
{
    // Set before the sink runs, so a request made from the sink in frame 8 is answered in frame 9.
    m_Frame = frame;
    std::vector<Due> due;
    std::vector<Due> later;
    // The due answers are split off first because the sink may queue new ones into m_Due during
    // the loop below. Both parts keep their order.
    for (Due& entry : m_Due)
        (entry.frame <= frame ? due : later).push_back(std::move(entry));
    m_Due = std::move(later);
    for (const Due& entry : due)
    {
        // Content is ready from the frame its answer arrives.
        if (entry.answer.message == "content ready")
            m_Ready.insert(entry.answer.fields[0]);
        // Readiness is recorded before this call, so the sink can call Show at once. Without a
        // sink the answer is dropped but the readiness stays.
        if (m_Sink)
            m_Sink(entry.answer);
    }
}
} // namespace appkit
