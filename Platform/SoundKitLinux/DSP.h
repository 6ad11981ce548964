#pragma once

#include "Platform/SoundKitLinux/Types.h"

#include <vector>

// A DSP unit: a node of the kit's mixing graph. Each block it sums its inputs
// (each scaled by its connection's mix level), then, unless bypassed, runs
// its read callback on that sum; an inactive unit gives silence. Units are
// made by System::createDSP from a description, or are the plain mixer unit
// (FMOD_DSP_TYPE_MIXER) that channel groups use as their fader. Calls lock
// the system's mixer; getUserData does not, so read callbacks may use it.
namespace skit
{
class DSPConnection
{
public:
    FMOD_RESULT setMix(float volume);
    FMOD_RESULT getMix(float* volume);
    FMOD_RESULT getInput(DSP** input);
    FMOD_RESULT getOutput(DSP** output);

private:
    friend class DSP;
    friend class ChannelGroup;
    DSPConnection(DSP* input, DSP* output) : m_Input(input), m_Output(output) {}
    DSP* m_Input;
    DSP* m_Output;
    float m_Mix = 1.0f;
};

class DSP
{
public:
    FMOD_RESULT release();
    FMOD_RESULT getSystemObject(System** system);
    FMOD_RESULT addInput(DSP* target, DSPConnection** connection);
    FMOD_RESULT disconnectFrom(DSP* target);
    FMOD_RESULT disconnectAll(bool inputs, bool outputs);
    // Takes the unit out of the chain, joining its inputs to its outputs.
    FMOD_RESULT remove();
    FMOD_RESULT getNumInputs(int* numinputs);
    FMOD_RESULT getNumOutputs(int* numoutputs);
    FMOD_RESULT getInput(int index, DSP** input, DSPConnection** inputconnection);
    FMOD_RESULT getOutput(int index, DSP** output, DSPConnection** outputconnection);
    FMOD_RESULT setActive(bool active);
    FMOD_RESULT getActive(bool* active);
    FMOD_RESULT setBypass(bool bypass);
    FMOD_RESULT getBypass(bool* bypass);
    FMOD_RESULT reset();
    FMOD_RESULT setParameter(int index, float value);
    FMOD_RESULT getParameter(int index, float* value, char* valuestr, int valuestrlen);
    FMOD_RESULT getNumParameters(int* numparams);
    FMOD_RESULT getParameterInfo(int index, char* name, char* label, char* description, int descriptionlen,
                                 float* min, float* max);
    FMOD_RESULT getInfo(char* name, unsigned int* version, int* channels, int* configwidth,
                        int* configheight);
    FMOD_RESULT getType(FMOD_DSP_TYPE* type);
    FMOD_RESULT setUserData(void* userdata);
    FMOD_RESULT getUserData(void** userdata);

private:
    friend class System;
    friend class ChannelGroup;
    friend class Channel;
    friend class DSPConnection;
    DSP(System* system, const FMOD_DSP_DESCRIPTION& description, FMOD_DSP_TYPE type);
    ~DSP();

    // The unit's output for block `tick` (frames × channels floats), made once per block.
    const float* Pull(unsigned long long tick, unsigned int frames, int channels);
    void Unlink();
    DSPConnection* Connect(DSP* input);
    void Disconnect(DSP* input);

    System* m_System;
    FMOD_DSP_DESCRIPTION m_Description;
    FMOD_DSP_TYPE m_Type;
    FMOD_DSP_STATE m_State;
    std::vector<DSPConnection*> m_Inputs;  // owned
    std::vector<DSPConnection*> m_Outputs; // owned by the output's m_Inputs
    std::vector<float> m_Buffer;
    std::vector<float> m_Scratch;
    unsigned long long m_Tick = ~0ull;
    bool m_Active = true;
    bool m_Bypass = false;
    void* m_UserData = nullptr;
    ChannelGroup* m_Group = nullptr; // set on a group's fader: it mixes the group's channels
    bool m_Pulling = false;          // guards against a cycle of connections
};
} // namespace skit
