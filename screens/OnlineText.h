// OnlineText: the entries of the text table "Online" that the online screen shows.
#pragma once

#include <cstdint>

// Entries of the text table "Online" (data/texts/en.txt).
enum OnlineText : int {
    TXT_SEND = 0,
    TXT_SEND_TIP = 1,
    TXT_PROXY_HOST_TIP = 2,
    TXT_PROXY_HOST = 3,
    TXT_PROXY_PORT = 4,
    TXT_PROXY_PORT_TIP = 5,
    TXT_START = 6,
    TXT_DONE = 7,
    TXT_FAILED = 8,
    TXT_SENDING = 9,
    TXT_BACK = 10,
    TXT_BACK_TIP = 11,
    TXT_EXCHANGED = 12,
    TXT_NEWER = 13,
    TXT_CURRENT = 14,
    TXT_INTRO = 15,
    TXT_PROXY_HINT = 16,
    TXT_SERVER = 17,
    TXT_SERVER_TIP = 18,
    TXT_NO_SERVER = 19,
    TXT_NO_SERVER_HOW = 20,
    TXT_STATUS_CODE = 21,
    TXT_NOT_SAVED = 22,
    TXT_BAD_PROXY = 23,
    // Why a request failed, in plain words (25 and 26 name the host).
    TXT_NO_ANSWER = 24,
    TXT_SERVER_NOT_FOUND = 25,
    TXT_PROXY_NOT_FOUND = 26,
    TXT_REFUSED = 27,
    TXT_UNREACHABLE = 28,
    TXT_UNTRUSTED = 29,
    TXT_SECURE_FAILED = 30,
    TXT_BROKEN_OFF = 31,
    TXT_BAD_ANSWER = 32,
    TXT_TOO_LARGE = 33,
    TXT_PROXY_REFUSED = 34,
    TXT_BAD_ADDRESS = 35,
    TXT_REDIRECT = 36,
    TXT_NO_NETWORK = 37,
    TXT_PROXY_LOGIN = 38,
    // Send runs: the button, its tip and the states of an upload.
    TXT_SEND_RUNS = 39,
    TXT_SEND_RUNS_TIP = 40,
    TXT_SENDING_RUNS = 41,
    TXT_RUNS_SENT = 42,
    TXT_NO_NEW_RUNS = 43,
    TXT_RUNS_NOT_SENT = 44,
    // The answer per run (after "easy 3: ").
    TXT_VERIFIED = 45,
    TXT_KNOWN = 46,
    TXT_UNKNOWN_LEVEL = 47, // to TXT_HIDDEN_NAME in the order of UploadRefusal
    TXT_HIDDEN_NAME = 59,
    TXT_REFUSED_OTHER = 60, // %s: the server's code
    TXT_TOO_LONG = 61,
    // A refusal of the whole body, in the order of UploadRefusal from Malformed.
    TXT_BODY_MALFORMED = 62,
    TXT_BODY_OTHER = 68, // %s: the server's code
    // The first upload's question and the damaged key's explanation.
    TXT_UPLOAD_CAPTION = 69,
    TXT_UPLOAD_QUESTION = 70, // %s: the profile
    TXT_CONTINUE = 71,
    TXT_CANCEL = 72,
    TXT_KEY_KEPT = 73, // %s: the set-aside file
    TXT_KEY_FAILED = 74,
    TXT_KEY_CAPTION = 75,
    TXT_CLOSE = 76,
};

// A proxy's answer that it wants a user name and password.
inline constexpr int32_t kProxyAuthenticationRequired = 407;
