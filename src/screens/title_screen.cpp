#include "screens/title_screen.h"

#include "screens/screen_frame.h"

namespace quillfern {

namespace {

constexpr char darkShade = '\xB1';   // code 177, the art's ground
constexpr char lightShade = '\xB0';  // code 176, the lighter stripes
constexpr std::size_t artWidth = 53;
constexpr std::size_t leadingBlanks = 13;
constexpr int letterRows = 5;

// The letters of QUILLFERN, five rows high; "#" marks where the letter is cut out of the ground
// as blanks. With one column between letters they take 47 of the 53 columns, three on each side
// left as ground.
struct Letter {
    std::array<const char*, letterRows> rows;
};

constexpr std::array<Letter, 9> letters{{
    {{".###.", "#...#", "#.#.#", "#..#.", ".##.#"}},  // Q
    {{"#...#", "#...#", "#...#", "#...#", ".###."}},  // U
    {{"###", ".#.", ".#.", ".#.", "###"}},            // I
    {{"#...", "#...", "#...", "#...", "####"}},       // L
    {{"#...", "#...", "#...", "#...", "####"}},       // L
    {{"####", "#...", "###.", "#...", "#..."}},       // F
    {{"####", "#...", "###.", "#...", "####"}},       // E
    {{"####.", "#...#", "####.", "#..#.", "#...#"}},  // R
    {{"#...#", "##..#", "#.#.#", "#..##", "#...#"}},  // N
}};
constexpr std::size_t letterMargin = 3;

// The ground of one art line: solid, or striped starting and ending with the dark shade.
enum class Ground { solid, striped };

std::string groundLine(Ground ground) {
    std::string art(artWidth, darkShade);
    if (ground == Ground::striped) {
        for (std::size_t column = 1; column < artWidth; column += 2) art[column] = lightShade;
    }
    return art;
}

std::string logoLine(const std::string& art) {
    return std::string(leadingBlanks, ' ') + art + ' ';
}

std::array<std::string, logoLines> drawLogo() {
    std::array<std::string, logoLines> lines;
    lines[0] = logoLine(groundLine(Ground::solid));
    lines[1] = logoLine(groundLine(Ground::striped));
    for (int letterRow = 0; letterRow < letterRows; ++letterRow) {
        // The middle rows of the letters stand on striped ground, the others on solid.
        std::string art = groundLine(letterRow % 2 == 1 ? Ground::striped : Ground::solid);
        std::size_t column = letterMargin;
        for (const Letter& letter : letters) {
            const std::string_view shape = letter.rows[static_cast<std::size_t>(letterRow)];
            for (char mark : shape) {
                if (mark == '#') art[column] = ' ';
                ++column;
            }
            ++column;
        }
        lines[static_cast<std::size_t>(2 + letterRow)] = logoLine(art);
    }
    lines[7] = logoLine(groundLine(Ground::striped));
    lines[8] = logoLine(groundLine(Ground::solid));
    return lines;
}

}  // namespace

const std::array<std::string, logoLines>& logo() {
    static const std::array<std::string, logoLines> lines = drawLogo();
    return lines;
}

namespace {

// The title screen's colours, and the row of its prompt.
constexpr Colour logoColour = Colour::lightGreen;
constexpr Colour nameColour = Colour::white;
constexpr Colour copyrightColour = Colour::green;
constexpr Colour creditColour = Colour::blue;
constexpr Colour promptColour = Colour::lightGrey;
constexpr int promptRow = 23;
constexpr int promptColumn = 2;

}  // namespace

void showTitleScreen(Console& console) {
    console.setScreenMode(Console::graphicsMode);
    console.clearScreen();

    console.setColour(logoColour);
    console.printText("", PrintEnd::newline);
    for (const std::string& line : logo()) console.printText(line, PrintEnd::newline);
    console.printText("", PrintEnd::newline);
    console.printText("", PrintEnd::newline);

    console.setColour(nameColour);
    console.printText("                      Quillfern Personal Finance For DOS",
                      PrintEnd::newline);
    console.printText("", PrintEnd::newline);

    console.setColour(copyrightColour);
    console.printText("                 Version 3.04  Copyright (C) 2002 Quillfern Software",
                      PrintEnd::newline);
    console.printText("                        Written by the Quillfern Software team",
                      PrintEnd::newline);
    console.printText("", PrintEnd::newline);

    console.setColour(creditColour);
    console.printText("                          BETA Testing Provided by", PrintEnd::newline);
    console.printText("                          Quillfern Computer Store", PrintEnd::newline);

    console.setColour(promptColour);
    drawFrame(console);
    console.locate(promptRow, promptColumn);
    console.printText("Press any key to continue...", PrintEnd::newline);
    console.waitKey();
}

}  // namespace quillfern
