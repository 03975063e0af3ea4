#pragma once
// A runtime folder of the test program's own for the window link and the named mutexes, which the
// program and every process it starts from then on share. The test's windows then find only its
// own children's by title, and a program's single-instance guard is the test's alone: neither a
// program the user runs nor another test run on the machine can take it.

namespace kqtest {

// Points KQ_RUNTIME_DIR at the folder, made once per process and kept until it ends. Call it
// before the first window or mutex call: the link keeps the folder it first saw. Every test program
// calls it at its start (OwnRuntimeFolderAtStart.cpp) unless its parent handed a folder down.
void UsePrivateRuntimeFolder();

}  // namespace kqtest
