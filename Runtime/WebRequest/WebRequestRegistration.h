#pragma once

// Installs the platform web transfer as WWW::Create's factory and the shell
// connection's reports into WebConnection; start-up calls it once.
void RegisterWebRequestSubsystem();
