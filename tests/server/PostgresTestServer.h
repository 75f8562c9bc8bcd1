// PostgresTestServer: a private PostgreSQL 15 cluster for tests, in a temporary folder on a Unix socket.
#pragma once

#include <libpq-fe.h>

#include <atomic>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <pwd.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

// initdb and the server run as the system user "postgres" when the test runs as root
// (PostgreSQL refuses root), else as the test's own user. Nothing listens on TCP. A
// guardian shell holds a pipe from the test process: when the test process ends in any
// way, the guardian stops the cluster at once and removes its folder.
class PostgresTestServer {
public:
    PostgresTestServer() = default;
    ~PostgresTestServer() { Stop(); }
    PostgresTestServer(const PostgresTestServer&) = delete;
    PostgresTestServer& operator=(const PostgresTestServer&) = delete;

    // The cluster of this test process, started on first use (fsync off: tests do not
    // pull the power). Null with the reason in `error` when it cannot start.
    static PostgresTestServer* Shared(std::string& error)
    {
        static PostgresTestServer server;
        static std::string startError;
        static const bool started = server.Start(false, startError);
        error = startError;
        return started ? &server : nullptr;
    }

    // durable: fsync on (as a deployment runs), for benchmarks.
    bool Start(bool durable, std::string& error)
    {
        const std::string bin = BinDir();
        if (bin.empty()) {
            error = "no PostgreSQL server binaries under /usr/lib/postgresql";
            return false;
        }
        std::string templ = (std::filesystem::temp_directory_path() / "zk-pg-XXXXXX").string();
        if (::mkdtemp(templ.data()) == nullptr) {
            error = "mkdtemp failed";
            return false;
        }
        m_dir = templ;
        if (::geteuid() == 0) {
            const passwd* pg = ::getpwnam("postgres");
            if (pg == nullptr || ::chown(m_dir.c_str(), pg->pw_uid, pg->pw_gid) != 0) {
                error = "no system user postgres to run PostgreSQL as root";
                return false;
            }
            m_asUser = { "/usr/sbin/runuser", "-u", "postgres", "--" };
        }
        StartGuardian(bin);
        if (Run({ bin + "/initdb", "-D", m_dir + "/data", "-U", "zk", "--auth=trust", "-E", "UTF8", "--no-sync",
                    "--no-instructions" },
                m_dir + "/initdb.log")
            != 0) {
            error = "initdb failed, see " + m_dir + "/initdb.log";
            return false;
        }
        const std::string options = "-k " + m_dir + " -c listen_addresses='' -c fsync=" + (durable ? "on" : "off")
            + " -c max_connections=200";
        if (Run({ bin + "/pg_ctl", "-D", m_dir + "/data", "-o", options, "-l", m_dir + "/server.log", "-w", "-t", "60",
                    "start" },
                m_dir + "/pg_ctl.log")
            != 0) {
            error = "PostgreSQL did not start, see " + m_dir + "/server.log";
            return false;
        }
        m_bin = bin;
        m_running = true;
        return true;
    }

    void Stop()
    {
        if (m_running) {
            Run({ m_bin + "/pg_ctl", "-D", m_dir + "/data", "-m", "fast", "-w", "stop" }, "/dev/null");
            m_running = false;
        }
        if (m_guardian >= 0) {
            // The guardian sees the end of its input and removes the folder.
            ::close(m_guardian);
            m_guardian = -1;
            int status = 0;
            ::waitpid(m_guardianPid, &status, 0);
        }
    }

    // libpq connection string of the cluster's database "postgres" as the user zk.
    std::string Conninfo() const { return "host=" + m_dir + " port=5432 user=zk dbname=postgres"; }

    // A fresh, empty schema; the connection string makes it the search path, so a server
    // started with it sees a database of its own.
    std::string FreshSchema(std::string& error)
    {
        static std::atomic<int> counter { 0 };
        const std::string schema = "t" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
        if (!Execute("CREATE SCHEMA " + schema, error))
            return "";
        return Conninfo() + " options='-c search_path=" + schema + "'";
    }

    // Runs SQL on the database "postgres" (or the given connection string).
    bool Execute(const std::string& sql, std::string& error, const std::string& conninfo = "")
    {
        PGconn* conn = PQconnectdb((conninfo.empty() ? Conninfo() : conninfo).c_str());
        bool ok = PQstatus(conn) == CONNECTION_OK;
        if (ok) {
            PGresult* result = PQexec(conn, sql.c_str());
            ok = PQresultStatus(result) == PGRES_COMMAND_OK || PQresultStatus(result) == PGRES_TUPLES_OK;
            PQclear(result);
        }
        if (!ok)
            error = PQerrorMessage(conn);
        PQfinish(conn);
        return ok;
    }

    const std::string& Folder() const { return m_dir; }

private:
    static std::string BinDir()
    {
        if (const char* env = std::getenv("ZK_PG_BIN"))
            return env;
        for (const char* version : { "15", "16", "17", "14", "13" }) {
            const std::string dir = std::string("/usr/lib/postgresql/") + version + "/bin";
            if (::access((dir + "/initdb").c_str(), X_OK) == 0)
                return dir;
        }
        return "";
    }

    // Runs a program (as the cluster's user) with its output in `logPath`; its exit code.
    int Run(const std::vector<std::string>& args, const std::string& logPath) const
    {
        std::vector<std::string> argv = m_asUser;
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> raw;
        for (std::string& arg : argv)
            raw.push_back(arg.data());
        raw.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        posix_spawn_file_actions_addchdir_np(&actions, "/");
        pid_t pid = -1;
        const int rc = posix_spawn(&pid, raw[0], &actions, nullptr, raw.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0)
            return -1;
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    void StartGuardian(const std::string& bin)
    {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return;
        std::string stop;
        for (const std::string& part : m_asUser)
            stop += part + " ";
        const std::string script = "cat >/dev/null; " + stop + bin + "/pg_ctl -D " + m_dir
            + "/data -m immediate -w stop >/dev/null 2>&1; rm -rf " + m_dir;
        std::vector<std::string> argv { "/bin/sh", "-c", script };
        std::vector<char*> raw;
        for (std::string& arg : argv)
            raw.push_back(arg.data());
        raw.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addchdir_np(&actions, "/");
        if (posix_spawn(&m_guardianPid, "/bin/sh", &actions, nullptr, raw.data(), environ) == 0)
            m_guardian = fds[1];
        else
            ::close(fds[1]);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[0]);
    }

    std::string m_dir;
    std::string m_bin;
    std::vector<std::string> m_asUser;
    bool m_running = false;
    int m_guardian = -1;
    pid_t m_guardianPid = -1;
};
