// CurlApi: the libcurl functions the HTTP connection calls, looked up when the first connection starts.
#pragma once

#include <curl/curl.h>

#include <string>

// libcurl and the two dozen libraries it pulls in cost a noticeable share of the game's start-up,
// and most sessions never go online; so the game does not link it and opens libcurl.so.4 the
// first time a connection is made. The table stays loaded until the program ends.
struct CurlApi {
    CURLcode (*global_init)(long flags);
    void (*global_cleanup)();
    CURL* (*easy_init)();
    void (*easy_cleanup)(CURL* easy);
    CURLcode (*easy_setopt)(CURL* easy, CURLoption option, ...);
    CURLcode (*easy_getinfo)(CURL* easy, CURLINFO info, ...);
    const char* (*easy_strerror)(CURLcode code);
    CURLM* (*multi_init)();
    CURLMcode (*multi_cleanup)(CURLM* multi);
    CURLMcode (*multi_add_handle)(CURLM* multi, CURL* easy);
    CURLMcode (*multi_remove_handle)(CURLM* multi, CURL* easy);
    CURLMcode (*multi_perform)(CURLM* multi, int* running);
    CURLMsg* (*multi_info_read)(CURLM* multi, int* left);
    CURLMcode (*multi_poll)(CURLM* multi, curl_waitfd extra[], unsigned int extraCount, int timeoutMs, int* ready);
    CURLMcode (*multi_wakeup)(CURLM* multi);
    curl_slist* (*slist_append)(curl_slist* list, const char* line);
    void (*slist_free_all)(curl_slist* list);
};

// The table, loaded on the first call (thread-safe); nullptr when libcurl or one of its functions
// is missing, with the reason in *why.
const CurlApi* LoadCurl(std::string* why = nullptr);

// The loaded table; only for code that runs after LoadCurl succeeded.
const CurlApi& Curl();
