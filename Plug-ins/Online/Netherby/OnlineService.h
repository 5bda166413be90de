// The plug-in's start and end of the online service: StartOnlineService
// finds the host's main window, makes the hidden message window under it
// and the web component client, and gives the client the window;
// ShutDownOnlineService destroys the window and its class, shuts the
// component down and deletes the client. Both may be called again.
#pragma once

namespace netherby {

void StartOnlineService();
void ShutDownOnlineService();

} // namespace netherby
