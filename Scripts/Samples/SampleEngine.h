#pragma once

#include "Runtime/Platform/iOS/TouchTracker.h"
#include "Scripts/EngineAPI/EngineAPI.h"

#include <cstdint>
#include <string>

class Transform;

// The engine services the sample's scripts use that the engine API assembly
// does not offer yet: the transform, time, input, logging, cloning and quit.
// Each is a thin call into the native engine, on the main thread; a call on a
// destroyed object raises NullReferenceException.
namespace SampleEngine
{
Transform& TransformOf(OrvelEngine::Component& component);
std::string NameOf(OrvelEngine::Object& object);

float DeltaTime();
double Time();

float GetAxis(const char* name);
uint32_t TouchCount();
bool GetTouch(uint32_t index, TouchRecord& out);

// One log line against the object (as the engine's log shows it).
void Log(const std::string& message, OrvelEngine::Object* context);
void LogError(const std::string& message, OrvelEngine::Object* context);

// A copy of the game object's whole hierarchy, woken; null for a null source.
calvex::Ref<OrvelEngine::GameObject> Instantiate(const calvex::Ref<OrvelEngine::GameObject>& source);
// Game objects alive, active or not, scene and clones alike (assets excluded).
uint32_t CountSceneGameObjects();
// The game object of the component's first child transform, or null.
calvex::Ref<OrvelEngine::GameObject> FirstChildOf(OrvelEngine::Component& component);

// Asks the application to quit after the current frame.
void Quit();
} // namespace SampleEngine
