// Chromium: headless Chromium run on one page by the tests of the server's pages.
#pragma once

#include "tests/support/ScratchDir.h"

#include <cstdio>
#include <cstdlib>
#include <string>

// Runs Chromium headless on the URL with `mode` (--dump-dom, --screenshot=FILE or both);
// its standard output, or "" when it could not run. Bounded by timeout(1).
inline std::string RunChromium(const ScratchDir& scratch, const std::string& mode, const std::string& url)
{
    const std::string profile = scratch / ("profile" + std::to_string(std::rand()));
    const std::string command = "timeout 60 /usr/bin/chromium --headless --no-sandbox --disable-gpu --disable-quic "
                                "--no-first-run --disable-background-networking --disable-component-update "
                                "--disable-sync --no-proxy-server --window-size=390,844 --user-data-dir="
        + profile + " " + mode + " " + url + " 2>" + (scratch / "chromium.log");
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            output.append(buffer, n);
        ::pclose(pipe);
    }
    return output;
}
