#include "platform/browser/browser_host.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <optional>

#include "console/grid_text.h"
#include "console/palette.h"
#include "console/typed_text.h"
#include "platform/browser/browser_keys.h"
#include "platform/os/clock.h"

namespace quillfern {

namespace {

BrowserHost* activeHost = nullptr;

// The screen in the canvas's RGBA form, which the page draws from at its next animation frame.
// It outlives every run, so that a frame handed over just before a run ends is still there to
// draw; each run's first frame has every cell changed and so overwrites all of it.
using PageFrame = std::array<std::uint32_t, Console::width * Console::height>;
PageFrame& pageFrame() {
    static PageFrame frame{};
    return frame;
}

// The page's side of the host, in web/page.js. A frame comes with the rectangle of it that
// changed since the last one handed over.
EM_JS(void, pagePresent, (const unsigned char* frame, int x, int y, int width, int height),
      { Module.page.present(frame, x, y, width, height); });
// The text of a changed row, for the page's text of the screen that screen readers read.
EM_JS(void, pageRowText, (int row, const char* text),
      { Module.page.rowText(row, UTF8ToString(text)); });
EM_JS(void, pageBell, (), { Module.page.bell(); });
EM_JS(void, pageShowScreen, (), { Module.page.showScreen(); });
// Resolves when a key arrives or after `milliseconds` (never, when negative).
EM_ASYNC_JS(void, pageWaitForKey, (int milliseconds),
            { await Module.page.waitForKey(milliseconds); });

}  // namespace

BrowserHost::BrowserHost(std::optional<ClockReading> fixedClock) : fixedClock_(fixedClock) {
    activeHost = this;
}

BrowserHost::~BrowserHost() {
    activeHost = nullptr;
}

ClockReading BrowserHost::now() {
    return fixedClock_ ? *fixedClock_ : systemClock();
}

void BrowserHost::bell() {
    pageBell();
}

void BrowserHost::present(const Console& console) {
    // The palette as the canvas's bytes: red, green, blue and an opaque alpha, in memory order.
    static const std::array<std::uint32_t, 16> rgba = [] {
        std::array<std::uint32_t, 16> colours{};
        for (int index = 0; index < 16; ++index) {
            const Rgb colour = paletteColour(index);
            colours[static_cast<std::size_t>(index)] =
                0xFF000000u | static_cast<std::uint32_t>(colour.blue) << 16 |
                static_cast<std::uint32_t>(colour.green) << 8 | colour.red;
        }
        return colours;
    }();
    // Only the changed cells are converted and drawn: at the idle menu the clock's few cells
    // change each second, and converting and putting the whole screen every time would be most
    // of what the page costs while nobody types. The rectangle sent is the smallest that holds
    // every changed band.
    const Console::Surface& surface = console.surface();
    PageFrame& frame = pageFrame();
    const CellSet& changed = console.changedCells();
    std::optional<PixelBand> bounds;
    for (int row = 1; row <= Console::rows; ++row) {
        const std::optional<PixelBand> band = changed.band(row);
        if (!band) continue;
        pageRowText(row, unicodeRowText(console.grid(), row).c_str());
        for (int y = band->y; y < band->y + band->height; ++y) {
            const std::size_t start =
                static_cast<std::size_t>(y) * Console::width + static_cast<std::size_t>(band->x);
            for (std::size_t pixel = start; pixel < start + static_cast<std::size_t>(band->width);
                 ++pixel) {
                frame[pixel] = rgba[surface[pixel] & 0x0F];
            }
        }
        if (!bounds) {
            bounds = *band;
            continue;
        }
        const int left = std::min(bounds->x, band->x);
        const int right = std::max(bounds->x + bounds->width, band->x + band->width);
        bounds->width = right - left;
        bounds->x = left;
        bounds->height = band->y + band->height - bounds->y;
    }
    if (!bounds) return;
    pagePresent(reinterpret_cast<const unsigned char*>(frame.data()), bounds->x, bounds->y,
                bounds->width, bounds->height);
}

bool BrowserHost::enterGraphicsMode() {
    pageShowScreen();
    return true;
}

// The page was there before the program and stays: the last screen is left on the canvas, under
// the page's note that the program has ended, so a fatal report can still be read.
void BrowserHost::restoreStartupMode() {}

void BrowserHost::keyDown(const KeyPress& press) {
    arrived_.push_back(press);
}

void BrowserHost::collectInput() {
    for (KeyPress& press : arrived_) ready().push_back(std::move(press));
    arrived_.clear();
}

void BrowserHost::waitForInput(std::optional<std::chrono::milliseconds> timeout) {
    if (!arrived_.empty()) return;
    pageWaitForKey(timeout ? static_cast<int>(timeout->count()) : -1);
}

BrowserHost* activeBrowserHost() {
    return activeHost;
}

}  // namespace quillfern

// The page's key events, from web/page.js. Returns whether the program takes the key, so that
// the page stops the browser's own meaning of it.
// The modifiers are bits: 1 Shift, 2 Ctrl, 4 Alt, 8 AltGr, 16 Meta.
extern "C" EMSCRIPTEN_KEEPALIVE int quillfernKeyDown(const char* code, const char* key,
                                                     int character, int modifiers) {
    using namespace quillfern;
    const BrowserKeyEvent event{code,
                                key,
                                static_cast<char32_t>(character),
                                (modifiers & 1) != 0,
                                (modifiers & 2) != 0,
                                (modifiers & 4) != 0,
                                (modifiers & 8) != 0,
                                (modifiers & 16) != 0};
    BrowserHost* host = activeBrowserHost();
    if (host == nullptr || browserKeeps(event)) return 0;
    const KeyPress press = pressOfKeyboardEvent(event);
    host->keyDown(press);
    return programTakes(press) ? 1 : 0;
}

// Text the page's typing field received without key events (an on-screen keyboard, an input
// method), as UTF-8: typed as the characters' keys.
extern "C" EMSCRIPTEN_KEEPALIVE void quillfernTypeText(const char* utf8) {
    using namespace quillfern;
    BrowserHost* host = activeBrowserHost();
    if (host == nullptr) return;
    for (const KeyPress& press : pressesOfTypedText(utf8)) host->keyDown(press);
}
