#pragma once

#include "Platform/SoundKitLinux/CallObserver.h"

#include <string>
#include <vector>

// A recording double of the kit's calls: installed for its lifetime, it keeps
// "Object::call" for every observed call and can refuse one call name with a
// result, a number of times (or always, with -1).
struct KitCallRecorder
{
    KitCallRecorder() { skit::SetCallObserver(&Observe, this); }
    ~KitCallRecorder() { skit::SetCallObserver(nullptr, nullptr); }
    KitCallRecorder(const KitCallRecorder&) = delete;
    KitCallRecorder& operator=(const KitCallRecorder&) = delete;

    void Refuse(const std::string& name, skit::FMOD_RESULT result, int times = -1)
    {
        refused = name;
        refusal = result;
        refusals = times;
    }
    // The recorded calls of one object whose method names start with `prefix`.
    std::vector<std::string> Calls(const std::string& object, const std::string& prefix = "") const
    {
        std::vector<std::string> out;
        for (const std::string& call : calls)
            if (call.rfind(object + "::" + prefix, 0) == 0)
                out.push_back(call.substr(object.size() + 2));
        return out;
    }
    size_t Count(const std::string& name) const
    {
        size_t n = 0;
        for (const std::string& call : calls)
            n += call == name ? 1 : 0;
        return n;
    }

    std::vector<std::string> calls;
    std::string refused;
    skit::FMOD_RESULT refusal = skit::FMOD_OK;
    int refusals = 0;

private:
    static skit::FMOD_RESULT Observe(const char* object, const char* call, void* user)
    {
        auto* self = static_cast<KitCallRecorder*>(user);
        std::string name = std::string(object) + "::" + call;
        self->calls.push_back(name);
        if (name != self->refused || self->refusals == 0)
            return skit::FMOD_OK;
        if (self->refusals > 0)
            --self->refusals;
        return self->refusal;
    }
};
