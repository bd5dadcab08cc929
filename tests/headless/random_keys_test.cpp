// A long run of random keys through the whole program, as the soak plays them (every menu choice,
// answers of digits, letters and editing keys, the way back to the menu), kept as a fixture with
// a snapshot at the end of each stretch of typing and at each return to the menu. Every snapshot,
// the last screen's pixels, the printout and the budget file left behind are compared with the
// golden files, which a program that drew every frame whole made: whatever a frame skips of the
// cells that did not change, nothing a person sees, prints or keeps may differ.
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <string>

#include "support/golden.h"
#include "support/session.h"

namespace quillfern::testing {
namespace {

// A PNG's pixels as RGB bytes, so that two files are compared by what they show, whatever the
// compressor made of them.
std::string pixelsOf(const std::filesystem::path& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return "unreadable " + path.string();
    image.format = PNG_FORMAT_RGB;
    std::string pixels(PNG_IMAGE_SIZE(image), '\0');
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        return "unreadable " + path.string();
    }
    return pixels;
}

TEST(RandomKeys, EveryScreenPrintoutAndFileIsAsBefore) {
    const std::filesystem::path directory = makeTemporaryDirectory();
    std::filesystem::copy_file(std::filesystem::path(QUILLFERN_SOURCE_DIR) / "READAT.TXT",
                               directory / "READAT.TXT");
    const BinaryResult result =
        runBinary({"--display=headless", "--keys=" + fixturePath("soak/random_keys.txt").string(),
                   "--clock=2002-03-04T10:15:42.00", "--screen=screens.txt", "--colors=colours.txt",
                   "--png=last.png", "--printer=PRINTER.OUT"},
                  {}, directory);
    EXPECT_EQ(result.status, 0) << result.standardError;

    expectMatchesGolden(readFile(directory / "screens.txt"), "soak/random_keys.screen.txt");
    expectMatchesGolden(readFile(directory / "colours.txt"), "soak/random_keys.colours.txt");
    expectMatchesGolden(readFile(directory / "PRINTER.OUT"), "soak/random_keys.prn");
    expectMatchesGolden(readFile(directory / "BUDGET.DAT"), "soak/random_keys.dat");
    if (updatingGoldens()) {
        std::filesystem::copy_file(directory / "last.png", fixturePath("soak/random_keys.png"),
                                   std::filesystem::copy_options::overwrite_existing);
    } else {
        EXPECT_TRUE(pixelsOf(directory / "last.png") ==
                    pixelsOf(fixturePath("soak/random_keys.png")))
            << "the last screen's pixels differ from " << fixturePath("soak/random_keys.png");
    }
    std::filesystem::remove_all(directory);
}

}  // namespace
}  // namespace quillfern::testing
