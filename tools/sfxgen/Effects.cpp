// Effects: the game's nine sound effects, each made from the synthesiser's parts.
#include "tools/sfxgen/Effects.h"

#include <cmath>

namespace {

// A block breaks: a bright crunch of filtered noise over a falling knock.
Samples BlockBreak()
{
    Samples crunch = Noise(0.20, 11);
    BandPass(crunch, 3200, 900, 2.0);
    Envelope(crunch, 0.002, 0.045);
    Samples knock = Sweep(0.16, 520, 160);
    Envelope(knock, 0.002, 0.04);
    Samples s = Silence(0.20);
    MixInto(s, crunch, 0, 1.0);
    MixInto(s, knock, 0, 0.8);
    Normalise(s, 0.7);
    return s;
}

// A lock opens: a metallic click, then two rising chime notes.
Samples Unlock()
{
    Samples click = Noise(0.03, 5);
    HighPass(click, 2500);
    Envelope(click, 0.001, 0.006);
    Samples s = Silence(0.45);
    MixInto(s, click, 0, 0.8);
    const double notes[2] = { 1046.5, 1568.0 };
    for (int i = 0; i < 2; ++i) {
        Samples tone = Sweep(0.32, notes[i], notes[i]);
        MixInto(tone, Sweep(0.32, notes[i] * 2.01, notes[i] * 2.01), 0, 0.25);
        Envelope(tone, 0.003, 0.09);
        MixInto(s, tone, 0.05 + i * 0.09, 0.55);
    }
    Normalise(s, 0.65);
    return s;
}

// The ball changes colour: a shimmering upward glide.
Samples ColourChange()
{
    Samples s = Silence(0.28);
    for (int i = 0; i < 3; ++i) {
        Samples g = Sweep(0.26, 330 * (1 + i * 0.5), 990 * (1 + i * 0.5), i);
        Envelope(g, 0.02, 0.09);
        MixInto(s, g, 0, 1.0 / (1 + i));
    }
    // A gentle tremolo makes it shimmer.
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<float>(s[i] * (0.75 + 0.25 * std::sin(2 * M_PI * 28 * i / kSampleRate)));
    Fade(s, 0.005, 0.02);
    Normalise(s, 0.6);
    return s;
}

// The ball hits a wall (also every click of a button): a soft, short, low thump.
Samples Thump()
{
    Samples body = Sweep(0.09, 150, 60);
    Envelope(body, 0.001, 0.025);
    Samples tap = Noise(0.02, 3);
    LowPass(tap, 1800);
    Envelope(tap, 0.0005, 0.004);
    Samples s = Silence(0.09);
    MixInto(s, body, 0, 1.0);
    MixInto(s, tap, 0, 0.5);
    Normalise(s, 0.6);
    return s;
}

// The bonus counts down: one short tick per loop turn; silent at both ends so the loop is seamless.
Samples BonusTick()
{
    Samples tick = Sweep(0.035, 1760, 1700);
    MixInto(tick, Sweep(0.035, 3520, 3400), 0, 0.3);
    Envelope(tick, 0.001, 0.008);
    Samples s = Silence(0.07);
    MixInto(s, tick, 0, 1.0);
    Normalise(s, 0.45);
    s.front() = 0;
    s.back() = 0;
    return s;
}

// A block is pushed: a short scrape of low, rough noise.
Samples Push()
{
    Samples scrape = Noise(0.24, 21);
    BandPass(scrape, 500, 300, 1.2);
    for (size_t i = 0; i < scrape.size(); ++i)
        scrape[i] = static_cast<float>(scrape[i] * (0.7 + 0.3 * std::sin(2 * M_PI * 35 * i / kSampleRate)));
    Envelope(scrape, 0.02, 0.09);
    Samples s = Silence(0.24);
    MixInto(s, scrape);
    Samples knock = Sweep(0.08, 200, 110);
    Envelope(knock, 0.001, 0.02);
    MixInto(s, knock, 0, 0.3);
    Normalise(s, 0.6);
    return s;
}

// A button goes down: a crisp, very short click.
Samples ButtonDown()
{
    Samples c = Sweep(0.03, 2200, 1500);
    Envelope(c, 0.0005, 0.005);
    Samples n = Noise(0.03, 8);
    HighPass(n, 3000);
    Envelope(n, 0.0005, 0.003);
    Samples s = Silence(0.03);
    MixInto(s, c, 0, 0.8);
    MixInto(s, n, 0, 0.4);
    Normalise(s, 0.5);
    return s;
}

// A folder opens: a papery swish upwards and a soft pluck.
Samples FolderOpen()
{
    Samples swish = Noise(0.18, 42);
    BandPass(swish, 800, 4000, 1.5);
    Envelope(swish, 0.03, 0.05);
    Samples pluck = Sweep(0.12, 660, 640);
    Envelope(pluck, 0.002, 0.03);
    Samples s = Silence(0.2);
    MixInto(s, swish, 0, 0.8);
    MixInto(s, pluck, 0.06, 0.5);
    Normalise(s, 0.55);
    return s;
}

// A level is selected: a friendly rising two-tone blip.
Samples LevelSelected()
{
    Samples s = Silence(0.2);
    const double notes[2] = { 659.3, 880.0 };
    for (int i = 0; i < 2; ++i) {
        Samples t = Sweep(0.11, notes[i], notes[i]);
        MixInto(t, Sweep(0.11, notes[i] * 3, notes[i] * 3), 0, 0.15);
        Envelope(t, 0.003, 0.04);
        MixInto(s, t, i * 0.07, 1.0);
    }
    Normalise(s, 0.55);
    return s;
}

} // namespace

std::vector<Effect> MakeEffects()
{
    return {
        { "block.wav", BlockBreak() },
        { "unlock.wav", Unlock() },
        { "color.wav", ColourChange() },
        { "thump.wav", Thump() },
        { "bonustick.wav", BonusTick() },
        { "diskpush.wav", Push() },
        { "buttondown.wav", ButtonDown() },
        { "folderopen.wav", FolderOpen() },
        { "levelselected.wav", LevelSelected() },
    };
}
