// OnlineSettings: the game variables every request to the score server honours - its timeouts and trusted CA file.
#pragma once

#include <cstddef>

class HttpClient;
class VariableStore;

// Applies OnlineConnectTimeout and OnlineTimeout (milliseconds; unset or not positive: 10 000
// and 30 000), OnlineCaFile and the bound on the answer's body to the client's connection.
// Returns the longest one request with its redirects may take in a lockstep wait, in ms.
int ApplyOnlineSettings(const VariableStore& variables, HttpClient& client, size_t maxBodyBytes);
