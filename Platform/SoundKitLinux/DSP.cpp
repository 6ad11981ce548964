/*
 * Keeps the graph of mixing units and computes its audio by pulling. A consumer's Pull asks its
 * inputs for the same block, sums them by connection level, adds a group's channels if the unit is
 * a fader, and then applies the unit's own callback. Connect and Disconnect keep the two ends of a
 * connection in step, and the public calls that change the graph take the system's lock around
 * them. Units that leave the graph must also be replaced wherever they are a group's head, since
 * that is a separate pointer the connections know nothing of.
 */
#include "Platform/SoundKitLinux/DSP.h"

#include "Platform/SoundKitLinux/ChannelGroup.h"
#include "Platform/SoundKitLinux/System.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace skit
{
// The level is held to 0..10, so a connection can amplify up to tenfold but not invert the signal.
// Both ends share one system, and its lock keeps the change out of a mix in progress.
FMOD_RESULT DSPConnection::setMix(float volume)
{
    std::lock_guard lock(m_Input->m_System->Lock());
    m_Mix = std::clamp(volume, 0.0f, 10.0f);
    return FMOD_OK;
}

FMOD_RESULT DSPConnection::getMix(float* volume)
{
    *volume = m_Mix;
    return FMOD_OK;
}

FMOD_RESULT DSPConnection::getInput(DSP** input)
{
    *input = m_Input;
    return FMOD_OK;
}

FMOD_RESULT DSPConnection::getOutput(DSP** output)
{
    *output = m_Output;
    return FMOD_OK;
}

DSP::DSP(System* system, const FMOD_DSP_DESCRIPTION& description, FMOD_DSP_TYPE type)
    : m_System(system), m_Description(description), m_Type(type), m_State{this, nullptr, 0}
{
    m_Description.name[sizeof(m_Description.name) - 1] = '\0';
    // The description's user data is the unit's until set: create callbacks find their owner by it.
    m_UserData = description.userdata;
}

DSP::~DSP()
{
    Unlink();
}

// Disconnect removes one connection from both lists at each pass, so the loops end even when the
// same two units are linked more than once. The caller holds the lock, except in the destructor,
// where release has already emptied the lists.
void DSP::Unlink()
{
    while (!m_Outputs.empty())
        m_Outputs.front()->m_Output->Disconnect(this);
    while (!m_Inputs.empty())
        Disconnect(m_Inputs.front()->m_Input);
}

// Lists the connection at both ends. The consumer's m_Inputs owns it, while the input's m_Outputs
// only refers to it. Linking the same pair twice makes two connections, and the input is then
// summed twice.
DSPConnection* DSP::Connect(DSP* input)
{
    auto* connection = new DSPConnection(input, this);
    m_Inputs.push_back(connection);
    input->m_Outputs.push_back(connection);
    return connection;
}

// Removes the first connection from `input`, if there is one; further duplicates stay. Both lists
// drop the pointer before it is deleted.
void DSP::Disconnect(DSP* input)
{
    auto it = std::find_if(m_Inputs.begin(), m_Inputs.end(), [&](auto* c) { return c->m_Input == input; });
    if (it == m_Inputs.end())
        return;
    DSPConnection* connection = *it;
    m_Inputs.erase(it);
    std::erase(input->m_Outputs, connection);
    delete connection;
}

// Destroys the unit, so the pointer is invalid after FMOD_OK. A group's fader is refused, because
// the group still points to it.
FMOD_RESULT DSP::release()
{
    if (m_Group != nullptr)
        return FMOD_ERR_INVALID_PARAM;
    {
        // The mixing thread must no longer reach the unit when its release callback frees
        // what the read callback uses: it leaves the graph first.
        std::lock_guard lock(m_System->Lock());
        // A group whose head this is falls back to the unit below it.
        for (ChannelGroup* group : m_System->m_Groups)
            if (group->m_Head == this)
                group->m_Head = m_Inputs.empty() ? group->m_Fader : m_Inputs.front()->m_Input;
        if (m_System->m_Master != nullptr && m_System->m_Master->m_Head == this)
            m_System->m_Master->m_Head =
                m_Inputs.empty() ? m_System->m_Master->m_Fader : m_Inputs.front()->m_Input;
        Unlink();
        std::erase(m_System->m_DSPs, this);
    }
    // Outside the lock: the callback may call back into the system.
    if (m_Description.release != nullptr)
        m_Description.release(&m_State);
    delete this;
    return FMOD_OK;
}

FMOD_RESULT DSP::getSystemObject(System** system)
{
    *system = m_System;
    return FMOD_OK;
}

FMOD_RESULT DSP::addInput(DSP* target, DSPConnection** connection)
{
    if (target == nullptr || target == this)
        return FMOD_ERR_INVALID_PARAM;
    std::lock_guard lock(m_System->Lock());
    DSPConnection* made = Connect(target);
    if (connection != nullptr)
        *connection = made;
    return FMOD_OK;
}

// Cuts the link in whichever direction it runs. Disconnect ignores a missing link, so FMOD_OK does
// not mean that the two were connected.
FMOD_RESULT DSP::disconnectFrom(DSP* target)
{
    if (target == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    std::lock_guard lock(m_System->Lock());
    Disconnect(target);
    target->Disconnect(this);
    return FMOD_OK;
}

FMOD_RESULT DSP::disconnectAll(bool inputs, bool outputs)
{
    std::lock_guard lock(m_System->Lock());
    while (outputs && !m_Outputs.empty())
        m_Outputs.front()->m_Output->Disconnect(this);
    while (inputs && !m_Inputs.empty())
        Disconnect(m_Inputs.front()->m_Input);
    return FMOD_OK;
}

// The unit itself survives and can be connected again later, unlike after release.
FMOD_RESULT DSP::remove()
{
    std::lock_guard lock(m_System->Lock());
    // The neighbours are copied first because Unlink deletes the connections that name them.
    std::vector<DSP*> inputs;
    for (DSPConnection* c : m_Inputs)
        inputs.push_back(c->m_Input);
    std::vector<DSP*> outputs;
    for (DSPConnection* c : m_Outputs)
        outputs.push_back(c->m_Output);
    for (ChannelGroup* group : m_System->m_Groups)
        if (group->m_Head == this)
            group->m_Head = inputs.empty() ? group->m_Fader : inputs.front();
    if (m_System->m_Master->m_Head == this)
        m_System->m_Master->m_Head = inputs.empty() ? m_System->m_Master->m_Fader : inputs.front();
    Unlink();
    // Joins every former input to every former output, so 3 inputs and 2 outputs give 6
    // connections. They are new ones, starting at the default mix of 1.0.
    for (DSP* output : outputs)
        for (DSP* input : inputs)
            output->Connect(input);
    return FMOD_OK;
}

FMOD_RESULT DSP::getNumInputs(int* numinputs)
{
    std::lock_guard lock(m_System->Lock());
    *numinputs = static_cast<int>(m_Inputs.size());
    return FMOD_OK;
}

FMOD_RESULT DSP::getNumOutputs(int* numoutputs)
{
    std::lock_guard lock(m_System->Lock());
    *numoutputs = static_cast<int>(m_Outputs.size());
    return FMOD_OK;
}

FMOD_RESULT DSP::getInput(int index, DSP** input, DSPConnection** inputconnection)
{
    std::lock_guard lock(m_System->Lock());
    // The negative test comes first; cast to size_t, -1 would turn into a huge index.
    if (index < 0 || size_t(index) >= m_Inputs.size())
        return FMOD_ERR_INVALID_PARAM;
    if (input != nullptr)
        *input = m_Inputs[size_t(index)]->m_Input;
    if (inputconnection != nullptr)
        *inputconnection = m_Inputs[size_t(index)];
    return FMOD_OK;
}

FMOD_RESULT DSP::getOutput(int index, DSP** output, DSPConnection** outputconnection)
{
    std::lock_guard lock(m_System->Lock());
    if (index < 0 || size_t(index) >= m_Outputs.size())
        return FMOD_ERR_INVALID_PARAM;
    if (output != nullptr)
        *output = m_Outputs[size_t(index)]->m_Output;
    if (outputconnection != nullptr)
        *outputconnection = m_Outputs[size_t(index)];
    return FMOD_OK;
}

// An inactive unit outputs silence, while a bypassed one passes its input sum on unprocessed. When
// both are set, silence wins.
FMOD_RESULT DSP::setActive(bool active)
{
    std::lock_guard lock(m_System->Lock());
    m_Active = active;
    return FMOD_OK;
}

FMOD_RESULT DSP::getActive(bool* active)
{
    *active = m_Active;
    return FMOD_OK;
}

FMOD_RESULT DSP::setBypass(bool bypass)
{
    std::lock_guard lock(m_System->Lock());
    m_Bypass = bypass;
    return FMOD_OK;
}

FMOD_RESULT DSP::getBypass(bool* bypass)
{
    *bypass = m_Bypass;
    return FMOD_OK;
}

// Runs just the description's reset callback; connections, flags and buffers stay as they are.
FMOD_RESULT DSP::reset()
{
    std::lock_guard lock(m_System->Lock());
    return m_Description.reset != nullptr ? m_Description.reset(&m_State) : FMOD_OK;
}

FMOD_RESULT DSP::setParameter(int index, float value)
{
    if (index < 0 || index >= m_Description.numparameters)
        return FMOD_ERR_INVALID_PARAM;
    const FMOD_DSP_PARAMETERDESC& desc = m_Description.paramdesc[index];
    // Written as a negated range test so that NaN, which fails every comparison, is refused too.
    if (!(value >= desc.min && value <= desc.max))
        return FMOD_ERR_INVALID_PARAM;
    std::lock_guard lock(m_System->Lock());
    return m_Description.setparameter != nullptr ? m_Description.setparameter(&m_State, index, value)
                                                 : FMOD_OK;
}

FMOD_RESULT DSP::getParameter(int index, float* value, char* valuestr, int valuestrlen)
{
    if (index < 0 || index >= m_Description.numparameters)
        return FMOD_ERR_INVALID_PARAM;
    // The parameter's default is the answer when the unit has no getparameter callback or the
    // callback leaves the value alone.
    float got = m_Description.paramdesc[index].defaultval;
    char text[32] = "";
    {
        std::lock_guard lock(m_System->Lock());
        if (m_Description.getparameter != nullptr)
            if (FMOD_RESULT result = m_Description.getparameter(&m_State, index, &got, text);
                result != FMOD_OK)
                return result;
    }
    // The callback writes into this 32-byte buffer, so it is terminated before being read as a
    // string. It is then cut to the caller's length: "12.5" with a length of 4 arrives as "12.".
    text[sizeof(text) - 1] = '\0';
    if (value != nullptr)
        *value = got;
    if (valuestr != nullptr && valuestrlen > 0)
        std::snprintf(valuestr, size_t(valuestrlen), "%s", text);
    return FMOD_OK;
}

FMOD_RESULT DSP::getNumParameters(int* numparams)
{
    *numparams = m_Description.numparameters;
    return FMOD_OK;
}

// Null outputs are skipped. The buffers for name and label need 17 bytes, 16 characters and the
// terminator, as no length is passed for them.
FMOD_RESULT DSP::getParameterInfo(int index, char* name, char* label, char* description, int descriptionlen,
                                  float* min, float* max)
{
    if (index < 0 || index >= m_Description.numparameters)
        return FMOD_ERR_INVALID_PARAM;
    const FMOD_DSP_PARAMETERDESC& desc = m_Description.paramdesc[index];
    // The description's name and label fill their 16 bytes; a copy is always terminated.
    if (name != nullptr)
        std::snprintf(name, 17, "%.16s", desc.name);
    if (label != nullptr)
        std::snprintf(label, 17, "%.16s", desc.label);
    if (description != nullptr && descriptionlen > 0)
        std::snprintf(description, size_t(descriptionlen), "%s", desc.description ? desc.description : "");
    if (min != nullptr)
        *min = desc.min;
    if (max != nullptr)
        *max = desc.max;
    return FMOD_OK;
}

FMOD_RESULT DSP::getInfo(char* name, unsigned int* version, int* channels, int* configwidth,
                         int* configheight)
{
    // Copies the whole fixed-size array, not just the text, so the caller's buffer must be at
    // least as large as the description's name field.
    if (name != nullptr)
        std::memcpy(name, m_Description.name, sizeof(m_Description.name));
    if (version != nullptr)
        *version = m_Description.version;
    if (channels != nullptr)
        *channels = m_Description.channels;
    if (configwidth != nullptr)
        *configwidth = 0;
    if (configheight != nullptr)
        *configheight = 0;
    return FMOD_OK;
}

FMOD_RESULT DSP::getType(FMOD_DSP_TYPE* type)
{
    *type = m_Type;
    return FMOD_OK;
}

FMOD_RESULT DSP::setUserData(void* userdata)
{
    m_UserData = userdata;
    return FMOD_OK;
}

FMOD_RESULT DSP::getUserData(void** userdata)
{
    if (userdata == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *userdata = m_UserData;
    return FMOD_OK;
}

// The returned pointer refers to the unit's own buffer and holds until a later Pull refills it.
// Two inputs of 0.5 at mix 0.5 and 0.25 at mix 1.0 sum to 0.5.
const float* DSP::Pull(unsigned long long tick, unsigned int frames, int channels)
{
    size_t count = size_t(frames) * channels;
    // A unit feeding several outputs is computed once per block, and later callers get the same
    // buffer. Running it again would advance its callback and its voices twice.
    if (m_Tick == tick && m_Buffer.size() == count)
        return m_Buffer.data();
    // Marked as done before the inputs are pulled: a cycle that comes back here in the same block
    // gets the sum so far instead of recursing without end.
    m_Tick = tick;
    m_Buffer.assign(count, 0.0f);
    if (m_Pulling)
        return m_Buffer.data();
    m_Pulling = true;
    // The inputs may change size of the list while pulling (a channel ends): index, not iterators.
    for (size_t c = 0; c < m_Inputs.size(); ++c)
    {
        DSPConnection* connection = m_Inputs[c];
        const float* in = connection->m_Input->Pull(tick, frames, channels);
        float mix = connection->m_Mix;
        for (size_t i = 0; i < count; ++i)
            m_Buffer[i] += in[i] * mix;
    }
    // On a fader the sub-groups are already summed as inputs; the group's channels go on top,
    // before its volume and mute.
    if (m_Group != nullptr)
        m_Group->MixChannels(m_Buffer.data(), frames, channels,
                             m_System->m_Clock.load(std::memory_order_relaxed));
    if (!m_Active)
        // What feeds an inactive unit still plays on (voices advance); only its output is silent.
        std::fill(m_Buffer.begin(), m_Buffer.end(), 0.0f);
    else if (m_Description.read != nullptr && !m_Bypass)
    {
        // The callback reads from a copy, so its input and output never overlap. The output still
        // holds the unprocessed sum on entry, which is what goes through if the callback writes
        // nothing.
        m_Scratch = m_Buffer;
        m_Description.read(&m_State, m_Scratch.data(), m_Buffer.data(), frames, channels, channels);
    }
    m_Pulling = false;
    return m_Buffer.data();
}
} // namespace skit
