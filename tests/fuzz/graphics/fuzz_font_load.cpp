// Fuzz target: CBitmapFont::Load (format from the first byte), then measuring and drawing text.
#include "base/Stream.h"
#include "graphics/BitmapFont.h"
#include "graphics/WindowedPage.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static const uint8_t formats[] = { 8, 15, 16, 24, 32 };
    const uint8_t format = formats[data[0] % 5];
    MemoryStream stream(data + 1, size - 1);
    CBitmapFont font;
    if (!font.Load(stream, format))
        return 0;
    char text[64];
    for (int i = 0; i < 63; ++i)
        text[i] = static_cast<char>(i * 4 + 1);
    text[63] = 0;
    font.TextWidth(text);
    font.TextHeight(nullptr);
    WindowedPage page;
    if (!page.Create(nullptr, 64, 24, format == 16 ? 15 : format))
        std::abort(); // every depth here makes a page
    font.DrawText(&page, -5, 3, text, PI_AUTO);
    return 0;
}
