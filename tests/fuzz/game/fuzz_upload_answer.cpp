// fuzz_upload_answer: any bytes as the score server's answer to a body of runs, and as a refusal of the whole body.
#include "game/RunUploadAnswer.h"

#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte says how many runs the body held (1..32), the rest is the answer.
    const size_t runs = 1 + data[0] % 32;
    const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::vector<UploadReply> replies;
    std::string error;
    if (ParseRunUploadAnswer(body, runs, replies, error)) {
        if (replies.size() != runs)
            std::abort();
        for (const UploadReply& reply : replies)
            if ((reply.kind == UploadReply::Kind::Refused) == (reply.refusal == UploadRefusal::None))
                std::abort();
    } else if (error.empty()) {
        std::abort();
    }
    UploadReply refusal;
    if (ParseRunUploadRefusal(body, refusal) && refusal.kind != UploadReply::Kind::Refused)
        std::abort();
    return 0;
}
