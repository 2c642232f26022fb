#pragma once
// The desktop program from its command line to its exit: zorve [--demo] [--] [FILE.zrv].

int ZorveMain(int argc, char** argv);
