#pragma once

#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Scripts/EngineAPI/Core/GameObject.h"
#include "Scripts/EngineAPI/GUI/Canvas.h"

// The script fixture with "OrvelEngine.UI.dll" and the test subclasses' library opened after the
// engine's, scene objects made through the engine and seen as scripts see them, and the canvas update
// pass run at tear-down so that no queued element outlives its test.
class EngineUIFixture : public ScriptFixture
{
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // A new scene object with a RectTransform, under a parent when one is given.
    calvex::Ref<OrvelEngine::GameObject> UIObject(const char* name,
                                                  const calvex::Ref<OrvelEngine::GameObject>& parent = {});
    // An engine component by class name ("Canvas", "CanvasRenderer", "CanvasGroup").
    template <class T>
    calvex::Ref<T> AddEngine(const calvex::Ref<OrvelEngine::GameObject>& object, const char* name)
    {
        return calvex::Ref<T>(static_cast<T*>(AddEngineComponent(object, name)));
    }
    // A script of the UI module or of the test library (Awake and OnEnable run on an active object).
    template <class T>
    calvex::Ref<T> AddUI(const calvex::Ref<OrvelEngine::GameObject>& object, const char* className,
                         bool testLibrary = false)
    {
        return calvex::Ref<T>(static_cast<T*>(AddScriptComponent(object, className, testLibrary)));
    }
    // A canvas object (screen-space overlay) and an element under it with a canvas renderer.
    calvex::Ref<OrvelEngine::GameObject> CanvasObject(const char* name);
    calvex::Ref<OrvelEngine::GameObject> ElementObject(const char* name,
                                                       const calvex::Ref<OrvelEngine::GameObject>& parent);
    // Inside an invocation, as the engine raises the event: a rebuild's raise is caught there.
    static void RunCanvasPass()
    {
        calvex::InvocationScope invocation;
        OrvelEngine::Canvas::SendWillRenderCanvases();
    }
    static void SetActive(const calvex::Ref<OrvelEngine::GameObject>& object, bool active);
    static Orvel::GameObject* Native(const calvex::Ref<OrvelEngine::GameObject>& object);

private:
    calvex::MObject* AddEngineComponent(const calvex::Ref<OrvelEngine::GameObject>& object, const char* name);
    calvex::MObject* AddScriptComponent(const calvex::Ref<OrvelEngine::GameObject>& object,
                                        const char* className, bool testLibrary);
};
