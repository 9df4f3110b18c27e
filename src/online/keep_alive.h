#pragma once
// The keep-alive command (ID_YT_KEEPALIVE): "hi" to the server, on the interface thread.
namespace online {

// Sends "hi" while the session is connected and no disconnection or quit is asked for. A failed
// send throws platform::CWSocketException to the command's caller.
void OnKeepAlive();

}  // namespace online
