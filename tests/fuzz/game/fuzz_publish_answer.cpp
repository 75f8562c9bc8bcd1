// fuzz_publish_answer: any bytes as the score server's answer to a published set.
#include "game/PublishAnswer.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string body(reinterpret_cast<const char*>(data), size);
    PublishAnswer answer;
    std::string error;
    if (!ParsePublishAnswer(body, answer, error)) {
        if (error.empty())
            std::abort();
        return 0;
    }
    const bool refused = answer.kind == PublishAnswer::Kind::Refused;
    // A refusal has a code, a level exactly when its code is level-bound; a publication an id and a version.
    if (refused == (answer.refusal == PublishRefusal::None) || (refused && answer.code.empty()))
        std::abort();
    if (refused && (answer.level != 0) != IsLevelRefusal(answer.refusal))
        std::abort();
    if (!refused && (answer.id == 0 || answer.version == 0))
        std::abort();
    return 0;
}
