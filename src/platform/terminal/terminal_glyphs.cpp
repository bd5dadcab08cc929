#include "platform/terminal/terminal_glyphs.h"

#include <cstring>

#include "console/cp437.h"

namespace quillfern {

namespace {

// Code page 437 code by code: the symbols as the ASCII character that looks most like them, the
// accented letters as their base letter, the lines as - | + and =, the shades by density.
constexpr char asciiOfCode[257] =
    " oo*****#o#*****"
    "><|!PS-|^v><L-^v"
    " !\"#$%&'()*+,-./"
    "0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~^"
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUcLYPf"
    "aiounNao?--?\?!<>"
    ".:#|++++++|+++++"
    "++++-++++++++=++"
    "+++++++++++#_||~"
    "aBGpSsutFOOd8fen"
    "=+><()/~o..vn2# ";

static_assert(sizeof asciiOfCode == 257);

// The characters the VT100's line-drawing set has, by the letter that selects each there, in
// order of preference. Double and mixed lines have no line-drawing character of their own and
// take the single line of the same shape.
struct LineDrawing {
    char32_t first, last;
    const char* letters;
};

constexpr LineDrawing lineDrawings[] = {
    {U'\u2500', U'\u2500', "q"},  {U'\u2550', U'\u2550', "q"}, {U'\u2574', U'\u2574', "q"},
    {U'\u2576', U'\u2576', "q"},  {U'\u2502', U'\u2502', "x"}, {U'\u2551', U'\u2551', "x"},
    {U'\u2575', U'\u2575', "x"},  {U'\u2577', U'\u2577', "x"}, {U'\u250C', U'\u250C', "l"},
    {U'\u2552', U'\u2554', "l"},  {U'\u2510', U'\u2510', "k"}, {U'\u2555', U'\u2557', "k"},
    {U'\u2514', U'\u2514', "m"},  {U'\u2558', U'\u255A', "m"}, {U'\u2518', U'\u2518', "j"},
    {U'\u255B', U'\u255D', "j"},  {U'\u251C', U'\u251C', "t"}, {U'\u255E', U'\u2560', "t"},
    {U'\u2524', U'\u2524', "u"},  {U'\u2561', U'\u2563', "u"}, {U'\u252C', U'\u252C', "w"},
    {U'\u2564', U'\u2566', "w"},  {U'\u2534', U'\u2534', "v"}, {U'\u2567', U'\u2569', "v"},
    {U'\u253C', U'\u253C', "n"},  {U'\u256A', U'\u256C', "n"}, {U'\u2588', U'\u2588', "0"},
    {U'\u2593', U'\u2593', "0a"}, {U'\u2592', U'\u2592', "a"}, {U'\u2591', U'\u2591', "ha"},
    {U'\u00B0', U'\u00B0', "f"},  {U'\u00B1', U'\u00B1', "g"}, {U'\u2264', U'\u2264', "y"},
    {U'\u2265', U'\u2265', "z"},  {U'\u03C0', U'\u03C0', "{"}, {U'\u00A3', U'\u00A3', "}"},
    {U'\u00B7', U'\u00B7', "~"},  {U'\u2219', U'\u2219', "~"}, {U'\u2022', U'\u2022', "~"},
    {U'\u2666', U'\u2666', "`"},  {U'\u2192', U'\u2192', "+"}, {U'\u2190', U'\u2190', ","},
    {U'\u2191', U'\u2191', "-"},  {U'\u2193', U'\u2193', "."}, {U'\u25BA', U'\u25BA', "+"},
    {U'\u25C4', U'\u25C4', ","},  {U'\u25B2', U'\u25B2', "-"}, {U'\u25BC', U'\u25BC', "."},
};

const char* lineDrawingLetters(char32_t character) {
    for (const LineDrawing& entry : lineDrawings) {
        if (character >= entry.first && character <= entry.last) return entry.letters;
    }
    return nullptr;
}

// Every character a frame can hold: the code page's glyphs and the box-drawing block, which
// has the half lines a frame's line ends use.
template <typename Visit>
void forEachFrameCharacter(Visit visit) {
    for (int code = 0; code < 256; ++code) visit(cp437ToUnicode(static_cast<unsigned char>(code)));
    for (char32_t character = U'\u2500'; character <= U'\u257F'; ++character) visit(character);
}

}  // namespace

char nearestAscii(char32_t character) {
    if (const auto code = unicodeToCp437(character)) return asciiOfCode[*code];
    if (character == U'\u2574' || character == U'\u2576') return '-';
    if (character == U'\u2575' || character == U'\u2577') return '|';
    if (character >= U'\u2500' && character <= U'\u257F') return '+';
    return '?';
}

TerminalGlyphs TerminalGlyphs::utf8() {
    TerminalGlyphs glyphs;
    forEachFrameCharacter([&](char32_t character) {
        std::string bytes;
        appendUtf8(bytes, character);
        glyphs.table_[character] = {bytes, false};
    });
    return glyphs;
}

TerminalGlyphs TerminalGlyphs::encoded(const CharacterEncoder& encode, std::string_view acsc) {
    // acsc pairs a VT100 letter with the terminal's own byte for it.
    std::unordered_map<char, char> drawable;
    for (std::size_t index = 0; index + 1 < acsc.size(); index += 2) {
        drawable[acsc[index]] = acsc[index + 1];
    }
    TerminalGlyphs glyphs;
    forEachFrameCharacter([&](char32_t character) {
        TerminalGlyph& glyph = glyphs.table_[character];
        // Printable ASCII is the same in every encoding a terminal uses.
        if (character >= U' ' && character < U'\x7f') {
            glyph = {std::string(1, static_cast<char>(character)), false};
            return;
        }
        if (auto bytes = encode(character); bytes && !bytes->empty()) {
            glyph = {*bytes, false};
            return;
        }
        if (const char* letters = lineDrawingLetters(character)) {
            for (const char* letter = letters; *letter != '\0'; ++letter) {
                if (const auto found = drawable.find(*letter); found != drawable.end()) {
                    glyph = {std::string(1, found->second), true};
                    return;
                }
            }
        }
        glyph = {std::string(1, nearestAscii(character)), false};
    });
    return glyphs;
}

const TerminalGlyph& TerminalGlyphs::of(char32_t character) const {
    const auto found = table_.find(character);
    return found != table_.end() ? found->second : unknown_;
}

}  // namespace quillfern
