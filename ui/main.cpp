// zorve: the desktop program.
#include "ZorveMain.h"

int main(int argc, char** argv)
{
    return ZorveMain(argc, argv);
}
