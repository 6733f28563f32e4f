// The program entry of the tutorial.
#include "app/entry.h"

int main(int argc, char *argv[])
{
    return programMain(argc, argv);
}
