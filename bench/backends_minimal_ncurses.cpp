// The yardstick for the terminal back end: the least an ncurses program does to show one full
// 80 x 30 screen in 16 colours on the controlling terminal, and then end. Prints the
// milliseconds from main to the shown screen to standard error.

#include <ncurses.h>

#include <chrono>
#include <clocale>
#include <cstdio>

int main() {
    const auto started = std::chrono::steady_clock::now();
    std::setlocale(LC_CTYPE, "");
    FILE* terminal = std::fopen("/dev/tty", "r+");
    if (terminal == nullptr) return 1;
    SCREEN* screen = newterm(nullptr, terminal, terminal);
    if (screen == nullptr) return 1;
    start_color();
    for (short index = 1; index <= 16; ++index) {
        init_pair(index, static_cast<short>(index - 1 < COLORS ? index - 1 : (index - 1) % 8),
                  COLOR_BLACK);
    }
    for (int row = 0; row < 30; ++row) {
        attron(COLOR_PAIR(row % 16 + 1));
        for (int column = 0; column < 80; ++column) mvaddch(row, column, 'A' + (row + column) % 26);
        attroff(COLOR_PAIR(row % 16 + 1));
    }
    refresh();
    const auto shown = std::chrono::steady_clock::now();
    endwin();
    delscreen(screen);
    std::fclose(terminal);
    std::fprintf(stderr, "first frame %.2f ms\n",
                 std::chrono::duration<double, std::milli>(shown - started).count());
    return 0;
}
