// Started by the shell tests under a long program name: writes its command line to the file
// named by KQ_ECHO_FILE, then ends, or with "wait" as its last argument waits to be ended.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/Win32Process.h"
#include "platform/Win32Text.h"

int main(int argc, char** argv) {
    const char* file = getenv("KQ_ECHO_FILE");
    if (!file) return 2;
    std::string line = platform::ToUtf8(GetCommandLineW());
    FILE* out = fopen(file, "w");
    if (!out) return 3;
    fputs(line.c_str(), out);
    fclose(out);
    if (argc > 1 && strcmp(argv[argc - 1], "wait") == 0) {
        for (;;) pause();
    }
    return 0;
}
