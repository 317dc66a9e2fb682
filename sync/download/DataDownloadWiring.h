#pragma once

#include "sync/download/DataDownload.h"

class AppDelegate;

// The download's services and hooks as the application provides them, so the sync screen only adds
// its own connectivity check (and whatever else it wants to replace).
namespace DataDownloadWiring {

// The shared context, the state record, the settings, the presenter and the local cipher.
ImportServices importServices(AppDelegate *app);
// Badge, ended-session alert, session cookie and decipher; deepCheck and interruptedConnectionOk
// are the screen's own and stay empty.
DataDownload::Hooks standardHooks(AppDelegate *app);

} // namespace DataDownloadWiring
