// Fuzz target: CAnimation::Load on arbitrary bytes, then every frame read and the last one drawn.
#include "base/Stream.h"
#include "graphics/Animation.h"
#include "graphics/WindowedPage.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MemoryStream stream(data, size);
    CAnimation anim;
    if (!anim.Load(stream) || anim.FrameCount() == 0)
        return 0;
    WindowedPage page;
    if (!page.Create(nullptr, 48, 32, 32))
        std::abort(); // a fixed small page is always made
    anim.SetPosition(anim.FrameCount() - 1);
    anim.PutAnimation(&page, -3, 5, PI_TRANSPARENT | PI_MIRROR_X);
    return 0;
}
