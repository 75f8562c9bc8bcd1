// OnlineSettings: the timeouts and the CA file from the game variables onto a connection.
#include "screens/OnlineSettings.h"

#include "base/VariableStore.h"
#include "net/HttpClient.h"

namespace {

constexpr int kDefaultConnectMs = 10000;
constexpr int kDefaultTotalMs = 30000;

int SettingMs(const VariableStore& variables, const char* name, int fallback)
{
    const int32_t value = variables.GetInt(name);
    return value > 0 ? value : fallback;
}

} // namespace

int ApplyOnlineSettings(const VariableStore& variables, HttpClient& client, size_t maxBodyBytes)
{
    const int connectMs = SettingMs(variables, "OnlineConnectTimeout", kDefaultConnectMs);
    const int totalMs = SettingMs(variables, "OnlineTimeout", kDefaultTotalMs);
    HttpConnection& connection = client.Connection();
    connection.SetTimeouts(connectMs, totalMs);
    connection.SetMaxBodyBytes(maxBodyBytes);
    connection.SetCaFile(variables.GetString("OnlineCaFile"));
    // A redirect starts a new request with the same bounds; the lockstep wait covers one request.
    return connectMs + totalMs + 1000;
}
