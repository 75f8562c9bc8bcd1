// Fuzz target: CAnimation::Load on arbitrary bytes, then every frame read and the last one drawn.
#include "base/Stream.h"
#include "graphics/Animation.h"
#include "graphics/WindowedPage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MemoryStream stream(data, size);
    CAnimation anim;
    anim.Load(stream);
    if (anim.FrameCount() == 0)
        return 0;
    WindowedPage page;
    page.Create(nullptr, 48, 32, 32);
    anim.SetPosition(anim.FrameCount() - 1);
    anim.PutAnimation(&page, -3, 5, PI_TRANSPARENT | PI_MIRROR_X);
    return 0;
}
