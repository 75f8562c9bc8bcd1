// NetFixtures: tinyproxy start and stop, certificate making, bounded polling, environment guard.
#include "tests/net/NetFixtures.h"

#include "tests/net/TestServer.h"
#include "tests/support/ScratchDir.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <thread>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

bool Accepts(uint16_t port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0)
        ::close(fd);
    return ok;
}

const char* const ProxyVariables[] = { "http_proxy", "HTTP_PROXY", "no_proxy", "NO_PROXY" };

} // namespace

bool Recorder::HandleMessage(Message* message)
{
    auto* http = dynamic_cast<HttpMessage*>(message);
    if (http == nullptr)
        return false;
    messages.push_back(*http);
    return true;
}

bool PollUntil(HttpClient& client, const Recorder& recorder, size_t count, int maxMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(maxMs);
    while (recorder.messages.size() < count && Clock::now() < deadline) {
        client.Wait(20);
        client.Poll();
    }
    return recorder.messages.size() >= count;
}

TinyProxy::TinyProxy(const ScratchDir& scratch, const std::string& user, const std::string& password)
{
    m_logFile = scratch / "tinyproxy.log";
    // The port is free when chosen but another process could take it first: a few tries.
    for (int attempt = 0; attempt < 3 && !Start(scratch, user, password); ++attempt) { }
}

TinyProxy::~TinyProxy()
{
    Stop();
}

bool TinyProxy::Start(const ScratchDir& scratch, const std::string& user, const std::string& password)
{
    m_port = UnusedPort();
    std::string config = "Port " + std::to_string(m_port)
        + "\nListen 127.0.0.1\nTimeout 5\nMaxClients 8\n"
          "Allow 127.0.0.1\nLogLevel Info\n";
    if (!user.empty())
        config += "BasicAuth " + user + " " + password + "\n";
    const std::string configFile = scratch / "tinyproxy.conf";
    std::ofstream(configFile) << config;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, m_logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    char* argv[] = { const_cast<char*>("tinyproxy"), const_cast<char*>("-d"), const_cast<char*>("-c"),
        const_cast<char*>(configFile.c_str()), nullptr };
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, "/usr/bin/tinyproxy", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return false;
    m_pid = pid;
    const auto deadline = Clock::now() + std::chrono::seconds(3);
    while (Clock::now() < deadline) {
        int status = 0;
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            return false;
        }
        if (Accepts(m_port))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    Stop();
    return false;
}

void TinyProxy::Stop()
{
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGTERM);
    const auto deadline = Clock::now() + std::chrono::seconds(2);
    int status = 0;
    while (::waitpid(m_pid, &status, WNOHANG) == 0) {
        if (Clock::now() >= deadline) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    m_pid = -1;
}

std::string TinyProxy::Log() const
{
    std::ifstream in(m_logFile);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool MakeTestCertificates(const ScratchDir& scratch, TestCertificates& out)
{
    out.caFile = scratch / "ca.pem";
    out.certFile = scratch / "server.pem";
    out.keyFile = scratch / "server.key";
    const std::string dir = scratch.Path();
    scratch.Write("server.ext",
        "subjectAltName=DNS:localhost,IP:127.0.0.1\nbasicConstraints=CA:FALSE\n"
        "extendedKeyUsage=serverAuth\n");
    const std::string ec = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
    const std::string commands = "cd '" + dir + "' && openssl req -x509" + ec
        + " -keyout ca.key -out ca.pem -days 2 -subj '/CN=Zonderik Test CA'"
          " -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign"
          " && openssl req"
        + ec
        + " -keyout server.key -out server.csr -subj /CN=localhost"
          " && openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out server.pem"
          " -days 2 -extfile server.ext";
    const std::string quiet = "(" + commands + ") > '" + dir + "/openssl.log' 2>&1";
    return std::system(quiet.c_str()) == 0 && scratch.Exists("server.pem");
}

ProxyEnvironment::ProxyEnvironment()
{
    for (const char* name : ProxyVariables) {
        const char* value = std::getenv(name);
        m_saved.push_back({ name, { value != nullptr, value != nullptr ? value : "" } });
        ::unsetenv(name);
    }
}

ProxyEnvironment::~ProxyEnvironment()
{
    for (const auto& [name, saved] : m_saved) {
        if (saved.first)
            ::setenv(name.c_str(), saved.second.c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }
}

void ProxyEnvironment::Set(const char* name, const std::string& value)
{
    ::setenv(name, value.c_str(), 1);
}

std::string FetchBody(const std::string& url)
{
    ProxyEnvironment noProxy;
    HttpClient client;
    Recorder recorder;
    client.AddListener(&recorder);
    client.Connection().SetTimeouts(2000, 4000);
    std::string body;
    if (client.Get(url, 80) && PollUntil(client, recorder, 1, 6000) && recorder.messages[0].status == 200)
        body = recorder.messages[0].body;
    client.RemoveListener(&recorder);
    return body;
}
