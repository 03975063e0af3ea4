// install_extract_bench [--product <folder> | <installer file>] [rounds]: the installer's
// extraction of its payload beside `unzip -q` of the same archive, each in a program started for
// it, so that its time and peak memory are its alone and both pay a program's start (the
// extraction runs in this program started again with --extract). Prints both and the ratio of the
// times.
// install_extract_bench --large-entry: the installer's peak memory extracting one 1 GiB entry,
// against the same extraction of a one-byte entry.

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "install/package/InstallerPackage.h"
#include "install/payload/Payload.h"
#include "install/payload/PayloadExtractor.h"

namespace fs = std::filesystem;

namespace {

struct Run {
    double milliseconds = 0;
    long peakKiB = 0;
    bool ok = false;
};

class NoProgress : public ExtractionProgress {
public:
    void SetProgress(float) override {}
};

// From before the program is started to its end.
Run Measure(std::chrono::steady_clock::time_point start, pid_t child) {
    int status = 0;
    rusage usage{};
    Run run;
    if (wait4(child, &status, 0, &usage) != child) return run;
    run.milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    run.peakKiB = usage.ru_maxrss;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

// The installer's side in a process of its own: extracts the installer file into the folder.
int ExtractOnly(const std::string& file, const fs::path& into) {
    MemoryFile archive;
    int32_t companyId = 0;
    HGLOBAL block = nullptr;
    NoProgress progress;
    const bool done = ReadPayload(file, &archive, &companyId, &block) &&
                      ExtractPayload(&archive, companyId, (into / "Virlo_Entertainment").string() + "/", &progress) ==
                          ExtractionResult::Done;
    GlobalFree(block);
    return done ? 0 : 1;
}

// Programs are started by a launcher forked before this program reads any archive: a child's peak
// memory (ru_maxrss) counts the memory of the process it was started from, so children of the
// benchmark itself would all show the benchmark's own peak.
class Launcher {
public:
    void Start() {
        int ask[2], answer[2];
        if (pipe(ask) != 0 || pipe(answer) != 0) std::exit(1);
        if (fork() == 0) {
            close(ask[1]);
            close(answer[0]);
            Serve(ask[0], answer[1]);
            _exit(0);
        }
        close(ask[0]);
        close(answer[1]);
        m_ask = ask[1];
        m_answer = answer[0];
    }
    Run Spawn(const char* const argv[]) {
        std::string request;
        for (int i = 0; argv[i]; ++i) request.append(argv[i]).push_back('\n');
        const uint32_t size = request.size();
        Run run;
        if (write(m_ask, &size, sizeof size) != sizeof size ||
            write(m_ask, request.data(), size) != static_cast<ssize_t>(size) ||
            read(m_answer, &run, sizeof run) != sizeof run)
            return {};
        return run;
    }

private:
    static void Serve(int ask, int answer) {
        uint32_t size = 0;
        while (read(ask, &size, sizeof size) == sizeof size) {
            std::string request(size, '\0');
            if (read(ask, request.data(), size) != static_cast<ssize_t>(size)) return;
            std::vector<std::string> words;
            for (size_t at = 0, end; (end = request.find('\n', at)) != std::string::npos; at = end + 1)
                words.push_back(request.substr(at, end - at));
            std::vector<char*> args;
            for (std::string& word : words) args.push_back(word.data());
            args.push_back(nullptr);
            const auto start = std::chrono::steady_clock::now();
            pid_t child = 0;
            const Run run = posix_spawnp(&child, args[0], nullptr, nullptr, args.data(), environ) == 0
                                ? Measure(start, child)
                                : Run{};
            if (write(answer, &run, sizeof run) != sizeof run) return;
        }
    }

    int m_ask = -1;
    int m_answer = -1;
};

Launcher launcher;

Run Spawn(const char* const argv[]) { return launcher.Spawn(argv); }

// Started as a program, as unzip is: a fork alone would skip the loading that unzip is charged.
Run Installer(const std::string& file, const fs::path& into) {
    const std::string intoText = into.string();
    static const std::string self = fs::read_symlink("/proc/self/exe").string();
    const char* argv[] = {self.c_str(), "--extract", file.c_str(), intoText.c_str(), nullptr};
    return Spawn(argv);
}

Run Unzip(const fs::path& zip, const fs::path& into) {
    const std::string zipText = zip.string();
    const std::string intoText = into.string();
    const char* argv[] = {"unzip", "-q", "-o", zipText.c_str(), "-d", intoText.c_str(), nullptr};
    return Spawn(argv);
}

// The archive of an installer file, as its own ZIP file.
bool WriteArchive(const std::string& installer, const fs::path& zip) {
    MemoryFile archive;
    int32_t companyId = 0;
    HGLOBAL block = nullptr;
    if (!ReadPayload(installer, &archive, &companyId, &block)) return false;
    std::ofstream(zip, std::ios::binary).write(reinterpret_cast<const char*>(archive.base), archive.size);
    GlobalFree(block);
    return true;
}

// The peak memory of extracting a product whose one resource holds `bytes` zero bytes (a sparse
// file packed: the archive stays small, the entry does not).
Run LargeEntryRun(const fs::path& scratch, const std::string& name, uintmax_t bytes) {
    const fs::path product = scratch / (name + "-product");
    fs::create_directories(product / "Bin/Resources");
    { std::ofstream(product / "Bin/Resources/large.pak"); }
    fs::resize_file(product / "Bin/Resources/large.pak", bytes);
    const std::string installer = (scratch / (name + "-KQInstall.exe")).string();
    if (!WriteInstaller("/bin/true", product.string(), 1111, installer)) return {};
    fs::remove_all(product);
    const Run run = Installer(installer, scratch / (name + "-installed"));
    fs::remove_all(scratch / (name + "-installed"));
    fs::remove(installer);
    return run;
}

// The peak of a 1 GiB entry above the program's own; the goal is less than 64 MiB.
int ReportLargeEntry(const fs::path& scratch) {
    const Run own = LargeEntryRun(scratch, "small", 1);
    const Run large = LargeEntryRun(scratch, "large", uintmax_t{1} << 30);
    fs::remove_all(scratch);
    if (!own.ok || !large.ok) {
        std::fprintf(stderr, "the installer's extraction failed\n");
        return 1;
    }
    std::printf(
        "installer extraction of a 1 GiB entry: peak %.1f MiB, %.1f MiB above a one-byte entry's "
        "(goal: under 64 MiB), %.1f ms\n",
        large.peakKiB / 1024.0, (large.peakKiB - own.peakKiB) / 1024.0, large.milliseconds);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--extract") return ExtractOnly(argv[2], argv[3]);
    launcher.Start();
    char pattern[] = "/tmp/kq-extract-bench-XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    const fs::path scratch = pattern;
    if (argc == 2 && std::string(argv[1]) == "--large-entry") return ReportLargeEntry(scratch);
    std::string installer;
    int at = 1;
    if (argc > 2 && std::string(argv[1]) == "--product") {
        installer = (scratch / "KQInstall.exe").string();
        if (!WriteInstaller("/bin/true", argv[2], 1111, installer)) {
            std::fprintf(stderr, "cannot pack %s\n", argv[2]);
            return 1;
        }
        at = 3;
    } else if (argc > 1) {
        installer = argv[1];
        at = 2;
    } else {
        std::fprintf(stderr, "usage: %s [--product <folder> | <installer file>] [rounds]\n", argv[0]);
        return 2;
    }
    const int rounds = argc > at ? std::max(1, std::atoi(argv[at])) : 5;
    const fs::path zip = scratch / "payload.zip";
    if (!WriteArchive(installer, zip)) {
        std::fprintf(stderr, "%s carries no payload\n", installer.c_str());
        return 1;
    }
    Run best[2];
    for (int round = 0; round < rounds; ++round) {
        // Alternating, into fresh folders, so neither side profits from the other's cache state.
        const Run runs[2] = {Installer(installer, scratch / ("a" + std::to_string(round))),
                             Unzip(zip, scratch / ("b" + std::to_string(round)))};
        for (int side = 0; side < 2; ++side) {
            if (!runs[side].ok) {
                std::fprintf(stderr, "%s failed\n", side == 0 ? "the installer's extraction" : "unzip");
                return 1;
            }
            if (round == 0 || runs[side].milliseconds < best[side].milliseconds) best[side] = runs[side];
        }
        fs::remove_all(scratch / ("a" + std::to_string(round)));
        fs::remove_all(scratch / ("b" + std::to_string(round)));
    }
    std::printf("archive: %.1f MiB\n", fs::file_size(zip) / 1048576.0);
    std::printf("installer extraction: %.1f ms, peak %.1f MiB\n", best[0].milliseconds, best[0].peakKiB / 1024.0);
    std::printf("unzip -q:             %.1f ms, peak %.1f MiB\n", best[1].milliseconds, best[1].peakKiB / 1024.0);
    std::printf("(each started as a program of its own: both times hold a program's start)\n");
    std::printf("time ratio installer/unzip: %.2f (best of %d)\n", best[0].milliseconds / best[1].milliseconds, rounds);
    fs::remove_all(scratch);
    return 0;
}
