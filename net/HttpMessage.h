// HttpMessage: one HTTP request or response (request line or status line, ordered headers, status, body).
#pragma once

#include "base/MessageSource.h"
#include "net/HttpError.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Travels through the listener lists of HttpConnection and HttpClient as a Message.
//
// A request holds its method ("GET"), the request target and the version; a response holds its
// status line as received in `method`, the status code in `status` and the body bytes in `body`.
// A request that failed is delivered as a response with status 0 and a non-empty `error` text;
// a response with a status code never carries an error text.
class HttpMessage : public Message {
public:
    using Header = std::pair<std::string, std::string>;

    std::string method;
    std::string target;
    std::string version = "HTTP/1.0";
    std::vector<Header> headers; // in the order added
    int32_t status = 0; // response status code; 0 until parsed and on failure
    std::string body; // raw bytes
    std::string error; // why the request failed; empty otherwise
    HttpFailure failure = HttpFailure::None; // the kind of failure, set with error

    // Strips leading blanks (space, tab) from the value. Replaces the value of a header with exactly the
    // same name (case-sensitive) in place, otherwise appends the pair.
    void AddHeader(const std::string& name, const std::string& value);
    // Value of the first header whose name matches ignoring ASCII case, "" when none does.
    std::string GetHeader(const std::string& name) const;
    bool HasHeader(const std::string& name) const;

    bool Failed() const { return !error.empty(); }

    // The request as it goes on the wire: method, blank, target, blank, version, CR LF; each header as
    // name ": " value CR LF in list order; CR LF; the body.
    std::string RequestBlock() const;
};

// ASCII case-insensitive comparison of header names.
bool HeaderNameEquals(const std::string& a, const std::string& b);
