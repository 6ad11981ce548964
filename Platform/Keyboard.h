#pragma once

// Hides the on-screen keyboard when one is shown; nothing happens otherwise.
// Scene activation calls it so that a keyboard opened by the previous scene
// does not stay over the new one.
void HideKeyboard();
