// The one filter for text the program writes outside its screen: notes on standard error and the
// console output that goes to a redirected standard output. Much of that text is not the
// program's own (a path, a print command's complaint, a command interpreter's output) and may
// hold control characters, which a terminal would act on (an OSC sequence sets its title, a CSI
// moves the cursor, 0x9B is a CSI to a terminal that takes 8-bit controls). Every control
// character is written as an escape that shows it instead: "\x1B" for a byte, "\u009B" for a C1
// character written in UTF-8. A backslash is left as it is, so that a command or a path that
// holds one reads as typed.
#pragma once

#include <string>
#include <string_view>

namespace quillfern {

// How the terminal reads bytes beyond ASCII, as the locale's character set says: as UTF-8; as
// characters of an 8-bit set, where 0x80-0x9F are the C1 controls; or not at all (the C
// locale's ASCII), where every such byte is shown.
enum class TextEncoding { utf8, eightBit, ascii };

// The character set of the locale the environment names for LC_CTYPE (LC_ALL, LC_CTYPE, LANG);
// ASCII when that locale is not installed.
TextEncoding environmentEncoding();

// Whether carriage return and line feed are kept as the line ends they are (console output) or
// shown like every other control character (a note, which is one line).
enum class LineEnds { shown, kept };

// `bytes` with every control character shown: C0 and DEL, the C1 controls as bytes 0x80-0x9F
// and, in UTF-8, as the characters U+0080-U+009F, and in UTF-8 any byte that begins no
// character. Characters the encoding has pass unchanged.
std::string visibleText(std::string_view bytes, TextEncoding encoding,
                        LineEnds lineEnds = LineEnds::shown);

// Console text in code page 437, as it goes to a redirected standard output: each character
// written in UTF-8 when the terminal reads it, its controls shown, its line ends kept.
std::string visibleConsoleText(std::string_view codePage437, TextEncoding encoding);

}  // namespace quillfern
