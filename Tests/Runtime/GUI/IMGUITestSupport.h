#pragma once

#include "Runtime/GUI/DisplayGUIState.h"
#include "Runtime/GUI/IMGUIManager.h"
#include "Runtime/Interfaces/IIMGUI.h"
#include "Tests/Runtime/Core/Logging/LogTestSupport.h"

#include <functional>
#include <string>
#include <vector>

// A GUI script without a script runtime: it opens and closes the clip and the OnGUI call as the module
// does, logs "name:type" of every event it sees and runs an optional body.
class FakeGUIScript final : public GUIScriptTarget
{
public:
    using Body = std::function<void(DisplayGUIState& state, InputEvent& event, int32_t layoutFlag)>;

    FakeGUIScript(std::string scriptName, std::vector<std::string>* calls, bool layout = false)
        : name(std::move(scriptName)), log(calls), usesLayout(layout)
    {
        link.target = this;
    }
    ~FakeGUIScript() { link.Unlink(); }

    bool DoGUI(int32_t layoutFlag, int32_t, int32_t display) override
    {
        DisplayGUIState& state = *GetDisplayGUIState(display);
        InputEvent& event = *state.currentEvent;
        BeginGUIClip(state, event);
        BeginOnGUI(state, record);
        if (log != nullptr)
            log->push_back(name + ":" + std::to_string(event.type));
        if (body)
            body(state, event, layoutFlag);
        EndOnGUI(state);
        EndGUIClip(state, event);
        return event.type == InputEvent::kUsed;
    }
    BehaviourGUIRecord& GetGUIRecord() override { return record; }
    uint32_t GetGUIDisplayMask() const override { return mask; }
    bool UsesGUILayout() const override { return usesLayout; }

    std::string name;
    std::vector<std::string>* log;
    bool usesLayout;
    uint32_t mask = 1;
    Body body;
    BehaviourGUIRecord record;
    GUIScriptLink link;
};

// The manager and display states for one test (created here unless the engine already runs them).
class GUIManagerTest : public LogTest
{
protected:
    void SetUp() override
    {
        LogTest::SetUp();
        m_Created = GetIMGUIManagerPtr() == nullptr;
        CreateIMGUIManager();
        manager = GetIMGUIManagerPtr();
        for (int32_t display = 0; display < kGUIDisplayCount; ++display)
            manager->SetKeyboardControl(display, 0);
    }
    void TearDown() override
    {
        if (m_Created)
            DestroyIMGUIManager();
        LogTest::TearDown();
    }
    void Add(FakeGUIScript& script) { manager->AddGUIScript(script.link); }
    static InputEvent Event(int64_t type, int32_t display = 0)
    {
        InputEvent event(display);
        event.type = type;
        return event;
    }

    IMGUIManager* manager = nullptr;
    std::vector<std::string> calls;

private:
    bool m_Created = false;
};
