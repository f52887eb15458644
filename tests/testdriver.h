#pragma once
// The main of a folder's test program: the tests linked into it registered
// themselves by file name (testmain.h); it runs the one named by its first
// argument as if it were a program of its own.
//   <program> <test> [Qt Test options] [functions]   runs that test
//   <program> --list                                 prints the tests' names
// `prefix` makes a test's own program name, under which it runs: "xsheet_"
// runs tst_notes as "xsheet_tst_notes". A test that starts its own program
// again (applicationFilePath()) reaches itself through QUILBO_TEST, which
// the chosen test finds set.
int quilboRunTest(const char *prefix, int argc, char **argv);
