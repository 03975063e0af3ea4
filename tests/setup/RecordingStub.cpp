// Stands in for a program the setup tools start (the hall): appends one line to the file named by
// KQ_STUB_RECORD with its working folder and its arguments, separated by tabs, and ends.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    const char* record = std::getenv("KQ_STUB_RECORD");
    if (!record) return 2;
    char folder[4096] = {};
    if (!getcwd(folder, sizeof folder)) return 3;
    std::string line = folder;
    for (int i = 1; i < argc; ++i) line += std::string("\t") + argv[i];
    FILE* file = std::fopen(record, "a");
    if (!file) return 4;
    std::fprintf(file, "%s\n", line.c_str());
    return std::fclose(file) == 0 ? 0 : 5;
}
