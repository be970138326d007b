// skavo-console-text FILE: writes the text of the console it runs in into
// FILE, one line a row up to the cursor's, without trailing blanks: what
// other programs printed into that console, for the Windows scripts to read.
#include <windows.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: skavo-console-text FILE\n", stderr);
        return 2;
    }
    const HANDLE console = CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                       nullptr, OPEN_EXISTING, 0, nullptr);
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (console == INVALID_HANDLE_VALUE || !GetConsoleScreenBufferInfo(console, &info)) {
        std::fputs("skavo-console-text: not in a console\n", stderr);
        return 1;
    }
    FILE* file = std::fopen(argv[1], "w");
    if (!file) return 1;
    std::string line;
    for (SHORT row = 0; row <= info.dwCursorPosition.Y; ++row) {
        line.assign(static_cast<size_t>(info.dwSize.X), ' ');
        DWORD read = 0;
        ReadConsoleOutputCharacterA(console, &line[0], info.dwSize.X, COORD{0, row}, &read);
        line.resize(read);
        while (!line.empty() && line.back() == ' ') line.pop_back();
        std::fprintf(file, "%s\n", line.c_str());
    }
    return std::fclose(file) == 0 ? 0 : 1;
}
