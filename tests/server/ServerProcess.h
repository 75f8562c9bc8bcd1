// ServerProcess: one zonderik-server started by a test on an ephemeral loopback port, its log in a file.
#pragma once

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#ifndef ZK_SERVER_EXE
#error "ZK_SERVER_EXE must name the zonderik-server executable"
#endif

// Usable from any test program that has ZK_SERVER_EXE defined (the CMake target's file).
// The server dies with the test process (parent-death signal), so a crashed test leaves
// no server running.
class ServerProcess {
public:
    ServerProcess() = default;
    ~ServerProcess() { Kill(); }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    static std::string Executable() { return ZK_SERVER_EXE; }

    // Starts the server with `args` (plus --listen 127.0.0.1:0 unless args name --listen),
    // standard error appended to logPath, and waits up to 10 s for its start line. False
    // with the log's text in `error` when it exits or does not start in time.
    bool Start(const std::vector<std::string>& args, const std::string& logPath, std::string& error)
    {
        Kill();
        m_logPath = logPath;
        m_logStart = FileSize(logPath);
        std::vector<std::string> argv { Executable() };
        argv.insert(argv.end(), args.begin(), args.end());
        bool listen = false;
        for (const std::string& arg : args)
            listen = listen || arg == "--listen";
        if (!listen)
            argv.insert(argv.end(), { "--listen", "127.0.0.1:0" });
        std::vector<char*> raw;
        for (std::string& arg : argv)
            raw.push_back(arg.data());
        raw.push_back(nullptr);

        const pid_t parent = ::getpid();
        m_pid = ::fork();
        if (m_pid < 0) {
            error = "fork failed";
            return false;
        }
        if (m_pid == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != parent)
                ::_exit(126);
            const int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            const int null = ::open("/dev/null", O_RDWR);
            if (log < 0 || null < 0)
                ::_exit(125);
            ::dup2(null, 0);
            ::dup2(log, 1);
            ::dup2(log, 2);
            ::execv(raw[0], raw.data());
            ::_exit(127);
        }

        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < until) {
            const std::string log = Log();
            const size_t at = log.find("listening on ");
            if (at != std::string::npos && log.find('\n', at) != std::string::npos) {
                const size_t colon = log.find(", store", at);
                const size_t portStart = log.rfind(':', colon);
                m_port = std::stoi(log.substr(portStart + 1, colon - portStart - 1));
                return true;
            }
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                error = "server exited: " + log;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        error = "server did not start: " + Log();
        Kill();
        return false;
    }

    int Port() const { return m_port; }
    pid_t Pid() const { return m_pid; }
    bool Running() const { return m_pid > 0; }

    // SIGTERM, then waits up to `seconds`; SIGKILL after that. The exit code, or -1 when
    // the server had to be killed or died of a signal.
    int Stop(double seconds = 10)
    {
        if (m_pid <= 0)
            return -1;
        ::kill(m_pid, SIGTERM);
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        Kill();
        return -1;
    }

    // SIGKILL and reap: the server gets no chance to finish anything.
    void Kill()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGKILL);
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) { }
        m_pid = -1;
    }

    // What this run of the server wrote to its log.
    std::string Log() const
    {
        std::ifstream in(m_logPath, std::ios::binary);
        in.seekg(static_cast<std::streamoff>(m_logStart));
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    static size_t FileSize(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary | std::ios::ate);
        return in ? static_cast<size_t>(in.tellg()) : 0;
    }

    pid_t m_pid = -1;
    int m_port = 0;
    std::string m_logPath;
    size_t m_logStart = 0;
};
