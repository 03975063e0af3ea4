#pragma once
// A network of the test program's own: a namespace holding only a loopback interface, which the
// program and every process it starts from then on share. A fixed port a program under test takes
// (the hall's single-instance port) then cannot meet the same port taken by another test run on
// the machine, which RESOURCE_LOCK keeps apart only within one ctest.

namespace kqtest {

// Moves the calling thread, and the threads and processes it starts from now on, into such a
// namespace, its loopback up. Call it before any other thread starts. False, with nothing changed,
// where the system allows no new namespace.
bool EnterOwnLoopback();

}  // namespace kqtest
