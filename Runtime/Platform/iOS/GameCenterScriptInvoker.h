#pragma once

// Delivers game-centre answers to scripts: installs the function through
// which queued and immediate answers call the named static method of the
// managed game-centre platform class. The method receives the argument when
// there is one and it takes one; what it raises is logged, never passed on.
// A method the class lacks logs one error naming it and is skipped.
void InstallGameCenterScriptInvoker();
