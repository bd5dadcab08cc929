// The yardstick for the terminal's cost per typed key: the least an ncurses program does to show
// each typed character, in a colour, as it comes. Ends at Ctrl+D.

#include <ncurses.h>

#include <clocale>

int main() {
    std::setlocale(LC_CTYPE, "");
    initscr();
    raw();
    noecho();
    start_color();
    init_pair(1, COLOR_CYAN, COLOR_BLACK);
    attron(COLOR_PAIR(1));
    refresh();
    for (int key = getch(); key != 4 && key != ERR; key = getch()) {
        addch(static_cast<chtype>(key));
        refresh();
    }
    endwin();
    return 0;
}
