// quilbo-render: renders a scene file without a window, as batch tasks do.
//
//   quilbo-render [-o <output>] [-range <first> <last>] [-step <n>]
//                 [-shrink <n>] [-cleanup] [--] <scene>
//
// Frames are numbered from 1. Progress goes to the standard output, one line
// "progress <done>/<total>" per frame written; errors to the standard error.
// Exit status: 0 done, 1 failed, 2 cancelled (SIGINT or SIGTERM).

int main(int argc, char *argv[]) { return 1; }
