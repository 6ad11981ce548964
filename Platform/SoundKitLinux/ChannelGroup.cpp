/*
 * Keeps channels and nested groups in a tree and ties each group to a chain of DSP units. A
 * group's chain runs from its fader up to its head, and the head feeds the parent's fader, so tree
 * and DSP graph have to change together. Volume, mute, pause and pitch are only stored by the
 * setters; mixing reads them block by block. Pitch, pause and audibility gain are combined by
 * walking up through the parents. State is shared under the system's lock, which the public calls
 * take and the internal helpers don't.
 */
#include "Platform/SoundKitLinux/ChannelGroup.h"

#include "Platform/SoundKitLinux/Channel.h"
#include "Platform/SoundKitLinux/DSP.h"
#include "Platform/SoundKitLinux/System.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>

namespace skit
{
// A new group is not yet in the tree: nothing here attaches it to a parent or enters it in the
// system's list. Its chain is the fader alone, so fader and head start as the same unit.
ChannelGroup::ChannelGroup(System* system, const char* name) : m_System(system), m_Name(name)
{
    FMOD_DSP_DESCRIPTION fader{};
    std::snprintf(fader.name, sizeof(fader.name), "%s", "ChannelGroup");
    m_Fader = new DSP(system, fader, FMOD_DSP_TYPE_MIXER);
    m_Fader->m_Group = this;
    m_Head = m_Fader;
}

// Deletes only the fader, the one unit the group creates itself.
ChannelGroup::~ChannelGroup()
{
    delete m_Fader;
}

// Channels and child groups move to the master group rather than being stopped or deleted. The
// object deletes itself, so the pointer is dead after FMOD_OK; the master group refuses.
FMOD_RESULT ChannelGroup::release()
{
    std::lock_guard lock(m_System->Lock());
    if (this == m_System->m_Master)
        return FMOD_ERR_INVALID_PARAM;
    ChannelGroup* master = m_System->m_Master;
    for (Channel* channel : m_Channels)
    {
        channel->m_Group = master;
        master->m_Channels.push_back(channel);
    }
    m_Channels.clear();
    // AttachTo detaches the child from this group first, which shortens m_Groups, so the loop
    // ends.
    while (!m_Groups.empty())
        m_Groups.front()->AttachTo(master);
    Detach();
    // Units added to the group stay the caller's: they are only cut loose.
    if (m_Head != m_Fader)
        m_Head->disconnectAll(false, true);
    std::erase(m_System->m_Groups, this);
    // The guard still unlocks after this, as the lock comes from the system and not from the
    // group.
    delete this;
    return FMOD_OK;
}

void ChannelGroup::Detach()
{
    if (m_Parent == nullptr)
        return;
    // The head, not the fader, is what the parent hears; addDSP keeps this link on the current
    // head, so it is the one to cut.
    m_Parent->m_Fader->Disconnect(m_Head);
    std::erase(m_Parent->m_Groups, this);
    m_Parent = nullptr;
}

void ChannelGroup::AttachTo(ChannelGroup* parent)
{
    Detach();
    m_Parent = parent;
    parent->m_Groups.push_back(this);
    parent->m_Fader->Connect(m_Head);
}

FMOD_RESULT ChannelGroup::getSystemObject(System** system)
{
    *system = m_System;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::setVolume(float volume)
{
    // Needed before the clamp, since std::clamp would let a NaN through. Infinity is refused too,
    // while a finite 1.5 is stored as 1.
    if (!std::isfinite(volume))
        return FMOD_ERR_INVALID_PARAM;
    std::lock_guard lock(m_System->Lock());
    m_Volume = std::clamp(volume, 0.0f, 1.0f);
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getVolume(float* volume)
{
    std::lock_guard lock(m_System->Lock());
    *volume = m_Volume;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::setPitch(float pitch)
{
    if (!std::isfinite(pitch))
        return FMOD_ERR_INVALID_PARAM;
    std::lock_guard lock(m_System->Lock());
    m_Pitch = std::clamp(pitch, 0.0f, 10.0f);
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getPitch(float* pitch)
{
    std::lock_guard lock(m_System->Lock());
    *pitch = m_Pitch;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::setMute(bool mute)
{
    std::lock_guard lock(m_System->Lock());
    m_Mute = mute;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getMute(bool* mute)
{
    std::lock_guard lock(m_System->Lock());
    *mute = m_Mute;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::setPaused(bool paused)
{
    std::lock_guard lock(m_System->Lock());
    m_Paused = paused;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getPaused(bool* paused)
{
    std::lock_guard lock(m_System->Lock());
    *paused = m_Paused;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::stop()
{
    // Works on copies because a stopped channel leaves m_Channels, which would upset a loop over
    // the list itself. The lock is held only while copying, not by this function during the stops.
    // Own channels go first, then child groups recursively.
    std::vector<Channel*> channels;
    {
        std::lock_guard lock(m_System->Lock());
        channels = m_Channels;
    }
    for (Channel* channel : channels)
        channel->stop();
    std::vector<ChannelGroup*> groups;
    {
        std::lock_guard lock(m_System->Lock());
        groups = m_Groups;
    }
    for (ChannelGroup* group : groups)
        group->stop();
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::setAudibilityGain(float gain)
{
    std::lock_guard lock(m_System->Lock());
    // Unlike volume and pitch, a non-finite value is no error here: it resets the gain to a
    // neutral 1.
    m_AudibilityGain = std::isfinite(gain) ? std::clamp(gain, 0.0f, 1000.0f) : 1.0f;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getAudibilityGain(float* gain)
{
    if (gain == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    std::lock_guard lock(m_System->Lock());
    *gain = m_AudibilityGain;
    return FMOD_OK;
}

// Multiplies the gains up to the root: 0.5 here under a parent with 2 gives 1.
float ChannelGroup::EffectiveAudibilityGain() const
{
    float gain = 1.0f;
    for (const ChannelGroup* group = this; group != nullptr; group = group->m_Parent)
        gain *= group->m_AudibilityGain;
    return gain;
}

FMOD_RESULT ChannelGroup::addGroup(ChannelGroup* group)
{
    if (group == nullptr || group == this || group == m_System->m_Master)
        return FMOD_ERR_INVALID_PARAM;
    std::lock_guard lock(m_System->Lock());
    // Refuses a group that is an ancestor of this one. If A holds B, adding A to B would close a
    // ring and the walks along m_Parent would never end.
    for (ChannelGroup* up = this; up != nullptr; up = up->m_Parent)
        if (up == group)
            return FMOD_ERR_INVALID_PARAM;
    group->AttachTo(this);
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getParentGroup(ChannelGroup** group)
{
    std::lock_guard lock(m_System->Lock());
    *group = m_Parent;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getNumGroups(int* numgroups)
{
    std::lock_guard lock(m_System->Lock());
    *numgroups = static_cast<int>(m_Groups.size());
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getGroup(int index, ChannelGroup** group)
{
    std::lock_guard lock(m_System->Lock());
    if (index < 0 || size_t(index) >= m_Groups.size())
        return FMOD_ERR_INVALID_PARAM;
    *group = m_Groups[size_t(index)];
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getNumChannels(int* numchannels)
{
    std::lock_guard lock(m_System->Lock());
    *numchannels = static_cast<int>(m_Channels.size());
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getChannel(int index, Channel** channel)
{
    std::lock_guard lock(m_System->Lock());
    if (index < 0 || size_t(index) >= m_Channels.size())
        return FMOD_ERR_INVALID_PARAM;
    *channel = m_Channels[size_t(index)];
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::addDSP(DSP* dsp, DSPConnection** connection)
{
    if (dsp == nullptr || dsp == m_Head)
        return FMOD_ERR_INVALID_PARAM;
    std::lock_guard lock(m_System->Lock());
    // The new unit takes the head's place: its outputs move to the unit, the old head feeds it.
    dsp->Unlink();
    // A copy, since Disconnect changes the connections being walked. Each target keeps its mix
    // level on the new link.
    std::vector<DSPConnection*> outputs = m_Head->m_Outputs;
    for (DSPConnection* output : outputs)
    {
        DSP* target = output->m_Output;
        float mix = output->m_Mix;
        target->Disconnect(m_Head);
        target->Connect(dsp)->m_Mix = mix;
    }
    DSPConnection* made = dsp->Connect(m_Head);
    m_Head = dsp;
    if (connection != nullptr)
        *connection = made;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getDSPHead(DSP** dsp)
{
    if (dsp == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    std::lock_guard lock(m_System->Lock());
    *dsp = m_Head;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getName(char* name, int namelen)
{
    if (name == nullptr || namelen <= 0)
        return FMOD_ERR_INVALID_PARAM;
    // Cuts a long name to fit and still terminates it: "Music" with namelen 5 gives "Musi".
    std::snprintf(name, size_t(namelen), "%s", m_Name.c_str());
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::setUserData(void* userdata)
{
    m_UserData = userdata;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getUserData(void** userdata)
{
    *userdata = m_UserData;
    return FMOD_OK;
}

// The product is not clamped again, so two nested groups at 10 give 100.
float ChannelGroup::EffectivePitch() const
{
    float pitch = 1.0f;
    for (const ChannelGroup* group = this; group != nullptr; group = group->m_Parent)
        pitch *= group->m_Pitch;
    return pitch;
}

bool ChannelGroup::EffectivePaused() const
{
    for (const ChannelGroup* group = this; group != nullptr; group = group->m_Parent)
        if (group->m_Paused)
            return true;
    return false;
}

// While paused, here or in any parent, channels are not mixed at all, but the volume still scales
// whatever the buffer holds. Only the group's own volume and mute apply here, whereas pitch is
// handed to the channels already combined with the parents'.
void ChannelGroup::MixChannels(float* out, unsigned int frames, int channels, unsigned long long clock)
{
    if (!EffectivePaused())
    {
        float pitch = EffectivePitch();
        // A channel that ends while it mixes leaves the list: the index then stays where it is.
        for (size_t i = 0; i < m_Channels.size();)
        {
            Channel* channel = m_Channels[i];
            channel->Mix(out, frames, channels, clock, pitch);
            // The size test comes first because the last channel may have just left, putting i
            // past the end.
            if (i < m_Channels.size() && m_Channels[i] == channel)
                ++i;
        }
    }
    // Mute acts as volume 0 and leaves m_Volume intact for unmuting. At exactly 1 the scaling pass
    // is skipped.
    float volume = m_Mute ? 0.0f : m_Volume;
    if (volume != 1.0f)
        for (size_t i = 0; i < size_t(frames) * channels; ++i)
            out[i] *= volume;
}
} // namespace skit
