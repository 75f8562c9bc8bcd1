// HttpConnection: the libcurl transfer, its worker thread and the queue of finished results.
#include "net/HttpConnection.h"

#include "base/Debug.h"
#include "net/CurlApi.h"
#include "net/HttpError.h"
#include "net/HttpResponseReader.h"
#include "net/ProxySettings.h"
#include "net/WebText.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <system_error>

namespace {

// Each deleter releases its handle through the loaded Curl() table, so a Transfer, or one that a
// refused Send drops, frees its curl objects on destruction.
struct EasyDeleter {
    void operator()(CURL* easy) const { Curl().easy_cleanup(easy); }
};
struct MultiDeleter {
    void operator()(CURLM* multi) const { Curl().multi_cleanup(multi); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { Curl().slist_free_all(list); }
};
using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;
using MultiHandle = std::unique_ptr<CURLM, MultiDeleter>;
using HeaderList = std::unique_ptr<curl_slist, ListDeleter>;

// A transfer's debug lines are kept to this many; a hostile peer cannot grow them further.
constexpr size_t MaxLogLines = 200;

std::string Format(const char* format, long value)
{
    char text[128];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Any byte below 32 or DEL counts, tab included, so a header value containing a tab is refused by
// Send.
bool HasControl(const std::string& text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 32 || c == 127)
            return true;
    return false;
}

// A method or header name must be non-empty printable ASCII with no space or colon; anything else
// makes Send refuse the request.
bool IsToken(const std::string& text)
{
    if (text.empty())
        return false;
    for (const char c : text)
        if (static_cast<unsigned char>(c) <= 32 || c == 127 || c == ':' || static_cast<unsigned char>(c) >= 128)
            return false;
    return true;
}

// Appends one header line to a curl list.
bool AppendLine(HeaderList& list, const std::string& line)
{
    // On failure curl leaves the old list untouched and the unique_ptr still owns it.
    curl_slist* grown = Curl().slist_append(list.get(), line.c_str());
    if (grown == nullptr)
        return false;
    // The returned head is normally the same pointer as before; calling reset with it without
    // releasing first would free the list that was just extended.
    list.release();
    list.reset(grown);
    return true;
}

// "Name: value"; an empty value is written "Name;", which is how curl is told to send it.
bool Append(HeaderList& list, const std::string& name, const std::string& value)
{
    // For example ("Content-Type", "text/plain") becomes "Content-Type: text/plain", and
    // ("X-Empty", "") becomes "X-Empty;".
    return AppendLine(list, value.empty() ? name + ";" : name + ": " + value);
}

} // namespace

// One request in flight: the curl handles, the reader the received bytes go to, the debug lines and
// the cancel flag. Built by the owner, run by the worker, destroyed by the owner after joining.
struct HttpConnection::Transfer {
    // Copied from m_generation when Send builds the transfer; Poll drops any result whose
    // generation no longer matches.
    uint64_t generation = 0;
    MultiHandle multi;
    EasyHandle easy;
    HeaderList headers;
    HeaderList proxyHeaders;
    std::string url;
    std::string target;
    std::string method;
    std::string body;
    std::string proxy;
    std::string caFile;
    HttpResponseReader reader;
    std::vector<std::string> log;
    // The owner writes this flag and the worker reads it, both in Perform's loop and twice in Run.
    std::atomic<bool> cancel { false };
    // Curl writes its message here through CURLOPT_ERRORBUFFER; Run falls back to easy_strerror
    // when the first byte is still zero.
    char errorText[CURL_ERROR_SIZE] = {};

    void Log(std::string line)
    {
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        // Once 200 lines are kept, later lines are dropped and the earlier ones stay.
        if (log.size() < MaxLogLines)
            log.push_back("HttpConnection: " + line);
    }

    static size_t OnHeader(char* data, size_t size, size_t count, void* user)
    {
        auto* transfer = static_cast<Transfer*>(user);
        // Header and body bytes go to the same reader in arrival order. Returning 0 makes curl
        // abort with a write error, and FailureOf then reports the reader's own failure.
        return transfer->reader.Feed(std::string_view(data, size * count)) ? size * count : 0;
    }
    static size_t OnBody(char* data, size_t size, size_t count, void* user)
    {
        auto* transfer = static_cast<Transfer*>(user);
        return transfer->reader.Feed(std::string_view(data, size * count)) ? size * count : 0;
    }
    // Only curl's informational lines: they trace connecting, the proxy tunnel and the TLS handshake
    // (hello, certificate, key exchange, the verified certificate's names) without header contents,
    // so credentials never reach the log.
    static int OnDebug(CURL*, curl_infotype type, char* data, size_t size, void* user)
    {
        // Curl requires 0 as the return value; header and data types are ignored.
        if (type == CURLINFO_TEXT)
            static_cast<Transfer*>(user)->Log(std::string(data, size));
        return 0;
    }

    // Sets every option of the transfer; the strings and lists it points to live as long as the transfer.
    void Configure(int connectMs, int totalMs, size_t maxBodyBytes)
    {
        CURL* handle = easy.get();
        Curl().easy_setopt(handle, CURLOPT_URL, url.c_str());
        // The url only chooses where to connect; CURLOPT_REQUEST_TARGET replaces the path curl
        // would send with the full address that Send built.
        Curl().easy_setopt(handle, CURLOPT_REQUEST_TARGET, target.c_str());
        Curl().easy_setopt(handle, CURLOPT_CUSTOMREQUEST, method.c_str());
        // Together with CURLPROXY_HTTP_1_0 below, both the request line and any CONNECT use
        // HTTP/1.0.
        Curl().easy_setopt(handle, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
        Curl().easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
        Curl().easy_setopt(handle, CURLOPT_HEADEROPT, static_cast<long>(CURLHEADER_SEPARATE));
        if (proxyHeaders)
            Curl().easy_setopt(handle, CURLOPT_PROXYHEADER, proxyHeaders.get());
        // An empty body sets no POSTFIELDS, so an empty POST sends no bytes, only the
        // "content-length: 0" header that Send added.
        if (!body.empty()) {
            Curl().easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
            Curl().easy_setopt(handle, CURLOPT_POSTFIELDS, body.data());
        }
        // The environment's proxy variables are read by ReadSystemProxy only; curl must not apply them itself.
        Curl().easy_setopt(handle, CURLOPT_PROXY, proxy.c_str());
        Curl().easy_setopt(handle, CURLOPT_NOPROXY, "");
        Curl().easy_setopt(handle, CURLOPT_PROXYTYPE, static_cast<long>(CURLPROXY_HTTP_1_0));
        // The proxy's reply to CONNECT is kept from OnHeader, so the reader sees only the server's
        // answer.
        Curl().easy_setopt(handle, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
        Curl().easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
        Curl().easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
        // Each connection is closed after its transfer and never shared with the next Send.
        Curl().easy_setopt(handle, CURLOPT_FORBID_REUSE, 1L);
        Curl().easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
        Curl().easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectMs));
        Curl().easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(totalMs));
        // A larger body makes curl stop with CURLE_FILESIZE_EXCEEDED, which FailureOf maps to
        // TooLarge.
        Curl().easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBodyBytes));
        Curl().easy_setopt(handle, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
        Curl().easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
        Curl().easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
        // The file joins the system's certificate folder, which stays in use.
        if (!caFile.empty())
            Curl().easy_setopt(handle, CURLOPT_CAINFO, caFile.c_str());
        Curl().easy_setopt(handle, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
        Curl().easy_setopt(handle, CURLOPT_HEADERDATA, this);
        Curl().easy_setopt(handle, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
        Curl().easy_setopt(handle, CURLOPT_WRITEDATA, this);
        Curl().easy_setopt(handle, CURLOPT_DEBUGFUNCTION, &Transfer::OnDebug);
        Curl().easy_setopt(handle, CURLOPT_DEBUGDATA, this);
        Curl().easy_setopt(handle, CURLOPT_VERBOSE, 1L);
        Curl().easy_setopt(handle, CURLOPT_ERRORBUFFER, errorText);
    }

    // Runs the transfer to its end or until cancelled; returns curl's result.
    CURLcode Perform()
    {
        // A failure to add the handle is reported as out of memory, which FailureOf sends to its
        // default branch.
        if (Curl().multi_add_handle(multi.get(), easy.get()) != CURLM_OK)
            return CURLE_OUT_OF_MEMORY;
        // This value stays only when cancel is already set before the first pass; Run discards the
        // result in that case.
        CURLcode result = CURLE_ABORTED_BY_CALLBACK;
        while (!cancel.load()) {
            int running = 0;
            if (Curl().multi_perform(multi.get(), &running) != CURLM_OK) {
                result = CURLE_RECV_ERROR;
                break;
            }
            // If no done message belongs to this easy handle, the result stays CURLE_RECV_ERROR.
            if (running == 0) {
                int left = 0;
                result = CURLE_RECV_ERROR;
                while (CURLMsg* message = Curl().multi_info_read(multi.get(), &left))
                    if (message->msg == CURLMSG_DONE && message->easy_handle == easy.get())
                        result = message->data.result;
                break;
            }
            // curl shortens the wait to its own next timeout; Cancel wakes it at once.
            if (Curl().multi_poll(multi.get(), nullptr, 0, 1000, nullptr) != CURLM_OK) {
                result = CURLE_RECV_ERROR;
                break;
            }
        }
        // The handle is detached but not freed, so FailureOf can still query it with easy_getinfo.
        Curl().multi_remove_handle(multi.get(), easy.get());
        return result;
    }

    struct Failure {
        HttpFailure kind = HttpFailure::None;
        std::string text;
    };

    // The failure for curl's result; kind None when the response arrived whole.
    Failure FailureOf(CURLcode code)
    {
        // CURLE_OK alone is not enough: only a reader that can finish the response counts as
        // success.
        if (code == CURLE_OK && reader.Finish())
            return {};
        // The reader's own failure comes first, because it is what caused a write error from the
        // callbacks.
        if (reader.Failed())
            return { reader.Response().failure, reader.Error() };
        long connectCode = 0;
        Curl().easy_getinfo(easy.get(), CURLINFO_HTTP_CONNECTCODE, &connectCode);
        // This check comes before the switch, whatever code curl gave. For example, a proxy
        // answering CONNECT with 407 gives ProxyRefused and "Proxy refused the connection (407)".
        if (connectCode >= 300)
            return { HttpFailure::ProxyRefused, Format(HttpError::ProxyRefusedFormat, connectCode) };
        switch (code) {
        case CURLE_COULDNT_RESOLVE_HOST:
            return { HttpFailure::ServerNotFound, HttpError::NotFound };
        case CURLE_COULDNT_RESOLVE_PROXY:
            return { HttpFailure::ProxyNotFound, HttpError::NotFound };
        case CURLE_COULDNT_CONNECT: {
            long osError = 0;
            Curl().easy_getinfo(easy.get(), CURLINFO_OS_ERRNO, &osError);
            // Only ECONNREFUSED counts as Refused; any other errno, including 0 when none was
            // recorded, counts as Unreachable.
            return { osError == ECONNREFUSED ? HttpFailure::Refused : HttpFailure::Unreachable,
                Format(HttpError::ConnectFormat, osError) };
        }
        case CURLE_OPERATION_TIMEDOUT:
            return { HttpFailure::Timeout, HttpError::Timeout };
        case CURLE_SEND_ERROR:
            return { HttpFailure::BrokenOff, HttpError::SendRequest };
        case CURLE_FILESIZE_EXCEEDED:
            return { HttpFailure::TooLarge, HttpError::TooLarge };
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_WEIRD_SERVER_REPLY:
            return { HttpFailure::BadAnswer, HttpError::Invalid };
        case CURLE_PEER_FAILED_VERIFICATION: // the certificate's chain or name
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
            return { HttpFailure::Untrusted, HttpError::Secure };
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ENGINE_INITFAILED:
        case CURLE_USE_SSL_FAILED:
            return { HttpFailure::SecureFailed, HttpError::Secure };
        // Covers every other code, including the loop's own CURLE_RECV_ERROR and
        // CURLE_OUT_OF_MEMORY.
        default:
            return { HttpFailure::BrokenOff, HttpError::Receive };
        }
    }
};

HttpConnection::HttpConnection()
{
    // curl counts its start-ups, so every connection may start and end it (thread-safe in this curl).
    std::string why;
    // When loading fails, m_started stays false and every Send is refused with NoNetwork.
    if (!LoadCurl(&why)) {
        DebugPrint("%s\n", why.c_str());
        return;
    }
    const CURLcode code = Curl().global_init(CURL_GLOBAL_DEFAULT);
    m_started = code == CURLE_OK;
    if (!m_started)
        DebugPrint("curl_global_init failed. Error: %d\n", static_cast<int>(code));
}

HttpConnection::~HttpConnection()
{
    // Cancel joins the worker first, so no transfer still uses curl when global_cleanup runs.
    Cancel();
    if (m_started)
        Curl().global_cleanup();
}

void HttpConnection::SetProxy(
    const std::string& host, uint16_t port, const std::string& user, const std::string& password)
{
    m_proxyHost = host;
    m_proxyPort = port;
    m_proxyUser = user;
    m_proxyPassword = password;
    m_noProxy.clear();
}

bool HttpConnection::ReadSystemProxy()
{
    const EnvironmentProxy environment = ReadEnvironmentProxy();
    // Without the variable the proxy is switched off. A value that cannot be parsed returns before
    // SetProxy and keeps the previous setting.
    if (!environment.set) {
        SetProxy("", 0, "", "");
        return false;
    }
    ProxySetting setting;
    if (!ParseProxyText(environment.text, setting))
        return false;
    SetProxy(setting.host, setting.port, setting.user, setting.password);
    // This is set after SetProxy, because SetProxy clears the no-proxy list.
    m_noProxy = environment.noProxy;
    return true;
}

void HttpConnection::SetTimeouts(int connectMs, int totalMs)
{
    // Curl treats 0 as no limit, so values of 0 or below become 1 ms; for example, SetTimeouts(0,
    // -5) gives 1 ms for both.
    m_connectTimeoutMs = connectMs > 0 ? connectMs : 1;
    m_totalTimeoutMs = totalMs > 0 ? totalMs : 1;
}

std::string HttpConnection::LastError() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lastError;
}

HttpFailure HttpConnection::LastFailure() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lastFailure;
}

void HttpConnection::SetError(HttpFailure kind, const std::string& text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lastFailure = kind;
    m_lastError = text;
}

// Returns false so Send can return it directly; m_state is set without the mutex because it is
// atomic.
bool HttpConnection::Refuse(HttpFailure kind, const std::string& text)
{
    SetError(kind, text);
    m_state = Error;
    return false;
}

void HttpConnection::Cancel()
{
    // The worker is joinable only between an accepted Send and the next Cancel.
    if (m_worker.joinable()) {
        m_transfer->cancel = true;
        // Without the wakeup, multi_poll could keep the worker waiting for up to 1000 ms.
        Curl().multi_wakeup(m_transfer->multi.get());
        m_worker.join();
    }
    // The transfer is reset only after the join, because the worker holds a raw pointer to it.
    m_transfer.reset();
    // Results that a Poll already swapped out become stale, so a listener that calls Send during
    // Poll stops the rest from being delivered.
    ++m_generation;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_finished.clear();
    // Complete and Error are kept, so the state still reports the last outcome.
    if (m_state == Receiving)
        m_state = Idle;
}

bool HttpConnection::Send(const HttpMessage& request, const std::string& url, uint16_t port)
{
    // Cancel joins any previous worker before m_address and m_lastRequest are overwritten below.
    Cancel();
    if (!m_started)
        return Refuse(HttpFailure::NoNetwork, HttpError::NoStartup);

    switch (SplitHttpAddress(url, port, m_address)) {
    case AddressFault::None:
        break;
    case AddressFault::BadHost:
        return Refuse(HttpFailure::BadAddress, HttpError::NotFound);
    case AddressFault::ControlCharacter:
        return Refuse(HttpFailure::BadAddress, HttpError::BuildRequest);
    case AddressFault::UnsupportedScheme:
    case AddressFault::BadPort:
        return Refuse(HttpFailure::BadAddress, HttpError::Unsupported);
    }
    // A host matching the no-proxy list is reached directly, even when a proxy is set.
    const bool viaProxy = ProxyInUse() && !NoProxyMatches(m_noProxy, m_address.host);

    HttpMessage sent = request;
    if (sent.method.empty())
        sent.method = "GET";
    sent.target = m_address.Full();
    sent.version = "HTTP/1.0";
    sent.status = 0;
    sent.error.clear();
    // The request's own headers (a POST's Content-Type) follow the connection's, as curl sends them.
    sent.headers.clear();
    // The tunnel's CONNECT carries what is meant for the proxy; the request inside goes to the server.
    HttpMessage forProxy;
    // Host goes first. AddHeader replaces a value in place only when the name matches exactly, so
    // a request header named "Host" keeps this position.
    sent.AddHeader("Host", m_address.Authority());
    if (viaProxy && !m_address.https) {
        sent.AddHeader("Proxy-Connection", "keep-alive");
    } else {
        sent.AddHeader("Connection", "keep-alive");
        if (viaProxy)
            forProxy.AddHeader("Proxy-Connection", "keep-alive");
    }
    if (viaProxy && !m_proxyUser.empty()) {
        // For example, user "u" with password "p" gives "Basic " followed by the Base64 of "u:p".
        // With https it goes on the CONNECT; with plain http it goes on the request.
        const std::string credentials = "Basic " + Base64Encode(m_proxyUser + ":" + m_proxyPassword);
        (m_address.https ? forProxy : sent).AddHeader("Proxy-Authorization", credentials);
    }
    for (const HttpMessage::Header& header : request.headers)
        sent.AddHeader(header.first, header.second);
    // A POST always says its length, an empty body too; another method only when it carries one.
    const bool posting = sent.method == "POST";
    // For example, a POST with an empty body gets "content-length: 0", a GET with a 5-byte body
    // gets "content-length: 5", and a GET with no body gets none.
    if (!sent.body.empty() || posting)
        sent.AddHeader("content-length", std::to_string(sent.body.size()));
    m_lastRequest = sent;

    auto transfer = std::make_unique<Transfer>();
    transfer->generation = m_generation;
    HttpResponseReader::Limits limits;
    limits.maxBodyBytes = m_maxBodyBytes;
    transfer->reader = HttpResponseReader(limits);
    transfer->multi.reset(Curl().multi_init());
    transfer->easy.reset(Curl().easy_init());
    // The method is sent as given through CURLOPT_CUSTOMREQUEST, so anything other than a token is
    // refused.
    if (!transfer->multi || !transfer->easy || !IsToken(sent.method))
        return Refuse(HttpFailure::BadAddress, HttpError::BuildRequest);
    // A control character such as CR or LF in a value would end the header line early, so the
    // whole request is refused instead.
    for (const HttpMessage::Header& header : sent.headers)
        if (!IsToken(header.first) || HasControl(header.second)
            || !Append(transfer->headers, header.first, header.second))
            return Refuse(HttpFailure::BadAddress, HttpError::BuildRequest);
    // Headers curl would add on its own that this request form does not have ("Name:" removes one).
    if (!AppendLine(transfer->headers, "Accept:") || !AppendLine(transfer->headers, "Expect:")
        || (!sent.body.empty() && !sent.HasHeader("Content-Type") && !AppendLine(transfer->headers, "Content-Type:")))
        return Refuse(HttpFailure::BadAddress, HttpError::BuildRequest);
    for (const HttpMessage::Header& header : forProxy.headers)
        if (!Append(transfer->proxyHeaders, header.first, header.second))
            return Refuse(HttpFailure::BadAddress, HttpError::BuildRequest);

    transfer->url = m_address.Scheme() + m_address.host + ":" + std::to_string(m_address.port) + "/";
    transfer->target = sent.target;
    transfer->method = sent.method;
    transfer->body = sent.body;
    transfer->caFile = m_caFile;
    // When the request goes directly, proxy stays "", which tells curl to use no proxy.
    if (viaProxy)
        transfer->proxy = "http://" + m_proxyHost + ":" + std::to_string(m_proxyPort);

    transfer->Configure(m_connectTimeoutMs, m_totalTimeoutMs, m_maxBodyBytes);

    // Cleared before the worker starts, so LastFailure reports None while the request runs.
    SetError(HttpFailure::None, "");
    m_state = Receiving;
    m_transfer = std::move(transfer);
    // The lambda captures the raw pointer so the worker never reads m_transfer, which only the
    // owner changes.
    Transfer* running = m_transfer.get();
    try {
        m_worker = std::thread([this, running] { Run(running); });
    } catch (const std::system_error&) {
        m_transfer.reset();
        // The state is already Receiving at this point; Refuse sets it to Error.
        return Refuse(HttpFailure::NoNetwork, HttpError::NoThread);
    }
    return true;
}

void HttpConnection::Run(Transfer* transfer)
{
    const CURLcode code = transfer->Perform();
    // When cancelled, nothing is published; Cancel has already dropped the request.
    if (transfer->cancel.load())
        return;
    Finished finished;
    finished.generation = transfer->generation;
    const Transfer::Failure failure = transfer->FailureOf(code);
    if (failure.kind == HttpFailure::None) {
        finished.response = transfer->reader.TakeResponse();
    } else {
        transfer->Log("request failed: " + failure.text + " (curl " + std::to_string(static_cast<int>(code)) + ": "
            + (transfer->errorText[0] ? transfer->errorText : Curl().easy_strerror(code)) + ")");
        finished.response.error = failure.text;
        finished.response.failure = failure.kind;
    }
    // The log travels with the result so Poll prints it on the owner's thread.
    finished.log = std::move(transfer->log);

    std::lock_guard<std::mutex> lock(m_mutex);
    // Checked again under the lock, because cancel may have been set while the result was being
    // built.
    if (transfer->cancel.load())
        return;
    m_lastError = failure.text;
    m_lastFailure = failure.kind;
    m_state = failure.kind == HttpFailure::None ? Complete : Error;
    m_finished.push_back(std::move(finished));
    m_finishedChanged.notify_all();
}

size_t HttpConnection::Poll()
{
    std::deque<Finished> ready;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Swapping lets the listeners run without the mutex, so a listener can call Send, and
        // through it Cancel, which locks it.
        ready.swap(m_finished);
    }
    size_t delivered = 0;
    for (Finished& finished : ready) {
        // A listener may have started a new request, which supersedes what is left.
        if (finished.generation != m_generation)
            continue;
        for (const std::string& line : finished.log)
            DebugPrint("%s\n", line.c_str());
        Notify(&finished.response);
        ++delivered;
    }
    return delivered;
}

bool HttpConnection::Wait(int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The predicate guards against spurious wakeups. When the time runs out, it returns whether a
    // result is waiting.
    return m_finishedChanged.wait_for(
        lock, std::chrono::milliseconds(timeoutMs), [this] { return !m_finished.empty(); });
}
