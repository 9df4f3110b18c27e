#pragma once
// The platform socket (g_ytSocket) and the send path every sender of a platform line uses: wait
// until the socket is writable, then send the line scrambled with the session's key and table.
// Only the session thread receives; any thread may send or close.
#include <string_view>

#include "platform/platform_socket.h"

namespace online {

extern platform::CWSocket g_ytSocket;

// Waits up to the session's readability time-out for the server's text (or its close).
// Throws platform::CWSocketException when the wait fails, also on a closed socket.
bool IsSocketReadable();

// Waits up to milliseconds for room to send. Throws as IsSocketReadable.
bool WaitSocketWritable(int milliseconds);

// Sends the line scrambled and followed by CR LF; returns the bytes sent. Throws
// platform::CWSocketException when the send fails and std::length_error for a line longer than
// 253 bytes (nothing is sent then).
int SendPlatformLine(std::string_view line);

// Up to `waits` writability waits of the session's time-out; the line is sent after the first
// that succeeds. True when it went out. Throws as SendPlatformLine.
bool SendWhenWritable(std::string_view line, int waits = 2);

// The guarded send: SendWhenWritable only while the socket is open, its failures dropped.
bool GuardedSend(std::string_view line, int waits = 2);

}  // namespace online
