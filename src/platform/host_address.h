#pragma once
// The computer's own address on its network, as other computers of the LAN reach it.
#include <string>

namespace platform {

// The first IPv4 address of the host's name, dotted; empty when the name or its address cannot
// be found.
std::string LocalHostAddress();

}  // namespace platform
