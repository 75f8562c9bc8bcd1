// Fuzzes the HTTP response reader from memory: read whole and in pieces it must give the same response,
// within its bounds; the body then goes through the "<BR>" line splitting and percent-decoding.
#include "base/TextCoding.h"
#include "net/HttpResponseReader.h"
#include "net/WebText.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte chooses the piece size of the second reading.
    const size_t piece = data[0] % 17 + 1;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    HttpResponseReader::Limits limits;
    limits.maxHeaderBytes = 2048;
    limits.maxBodyBytes = 4096;

    const HttpMessage whole = HttpResponseReader::Parse(bytes, limits);
    HttpResponseReader reader(limits);
    for (size_t i = 0; i < bytes.size(); i += piece)
        reader.Feed(bytes.substr(i, piece));
    reader.Finish();
    const HttpMessage split = reader.TakeResponse();

    if (whole.status != split.status || whole.method != split.method || whole.headers != split.headers
        || whole.body != split.body || whole.error != split.error)
        std::abort();
    if (whole.body.size() > limits.maxBodyBytes || (whole.Failed() && whole.status != 0))
        std::abort();
    if (!whole.Failed() && (whole.status < 200 || whole.status > 999))
        std::abort();

    for (const std::string& line : SplitBrLines(whole.body))
        if (PercentDecode(line).size() > line.size())
            std::abort();
    return 0;
}
