// The hall the platform starts keeps its output out of the console's terminal.
#include "HallRun.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <fstream>
#include <sstream>

namespace {

// A shell script plays the hall: it prints its argument, writes to stderr and tries to read a
// line.
TEST(HallRunTest, TheHallsOutputGoesToItsOwnFileAndItReadsNoConsole) {
    TempFolder folder;
    const std::filesystem::path bin = folder.Path() / "Bin";
    std::filesystem::create_directories(bin);
    const std::filesystem::path program = bin / "KQClientHall.exe";
    // The temporary stream closes at the end of the statement, so the script is complete before it
    // is started.
    std::ofstream(program) << "#!/bin/sh\n"
                              "echo \"out $1\"\n"
                              "echo err >&2\n"
                              "if read line; then echo \"read $line\"; else echo 'no console'; fi\n";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    const std::filesystem::path output = folder.Path() / "programs.log";
    // Old content shows that Start empties the file.
    std::ofstream(output) << "an earlier run\n";

    HallRun hall;
    ASSERT_TRUE(hall.Start(bin, output));
    int status = -1;
    // Waiting for the exit ensures that the output is complete before it is read.
    ASSERT_EQ(waitpid(hall.Pid(), &status, 0), hall.Pid());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::stringstream written;
    written << std::ifstream(output).rdbuf();
    EXPECT_EQ(written.str(), "out start\nerr\nno console\n");
}

}  // namespace
