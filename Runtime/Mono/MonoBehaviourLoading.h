#pragma once

struct ScriptComponentLoading;

// The answers of `MonoBehaviour` and `MonoScript` to what loading asks of
// script components; installed by the script component's class registration.
const ScriptComponentLoading& GetMonoBehaviourLoading();
