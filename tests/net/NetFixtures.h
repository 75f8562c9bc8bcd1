// NetFixtures: what the net tests start and share: tinyproxy, a test CA with a server certificate,
// a listener that records messages, bounded polling and an environment guard.
#pragma once

#include "base/MessageSource.h"
#include "net/HttpClient.h"
#include "net/HttpMessage.h"

#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

class ScratchDir;

// Records every HttpMessage it is given.
class Recorder : public MessageListener {
public:
    bool HandleMessage(Message* message) override;
    std::vector<HttpMessage> messages;
};

// Polls the client until the recorder holds `count` messages or maxMs pass; true when it does.
bool PollUntil(HttpClient& client, const Recorder& recorder, size_t count, int maxMs);

// A real tinyproxy on an ephemeral loopback port, with a temporary configuration in the scratch
// folder; optional Basic authorisation. Stopped (and waited for) by the destructor.
class TinyProxy {
public:
    TinyProxy(const ScratchDir& scratch, const std::string& user = "", const std::string& password = "");
    ~TinyProxy();
    TinyProxy(const TinyProxy&) = delete;
    TinyProxy& operator=(const TinyProxy&) = delete;

    bool Running() const { return m_pid > 0; }
    uint16_t Port() const { return m_port; }
    // Start-up problems and tinyproxy's own log, for failure messages.
    std::string Log() const;

private:
    bool Start(const ScratchDir& scratch, const std::string& user, const std::string& password);
    void Stop();
    pid_t m_pid = -1;
    uint16_t m_port = 0;
    std::string m_logFile;
};

// A test CA and a server certificate for localhost and 127.0.0.1, made with the openssl program.
struct TestCertificates {
    std::string caFile;
    std::string certFile;
    std::string keyFile;
};
bool MakeTestCertificates(const ScratchDir& scratch, TestCertificates& out);

// Saves the proxy variables of the environment, clears them, and puts them back afterwards.
class ProxyEnvironment {
public:
    ProxyEnvironment();
    ~ProxyEnvironment();
    ProxyEnvironment(const ProxyEnvironment&) = delete;
    ProxyEnvironment& operator=(const ProxyEnvironment&) = delete;
    static void Set(const char* name, const std::string& value);

private:
    std::vector<std::pair<std::string, std::pair<bool, std::string>>> m_saved;
};

// One GET by the test itself, without any proxy; the body of a 200 answer, or "" otherwise.
std::string FetchBody(const std::string& url);
