#pragma once

// Installs the platform web transfer as WWW::Create's factory, the shell
// connection's reports into WebConnection, and the hardware report's post
// (an engine transfer; the report still needs an endpoint, which none is by
// default); start-up calls it once.
void RegisterWebRequestSubsystem();
