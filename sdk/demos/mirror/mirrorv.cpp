// The Mirror demo: loads the room and shows its mirror at work. Press Escape
// to quit.
#include "common/demowindow.h"
#include "mirror/room.h"

int main(int argc, char **argv)
{
    return scene::runDemo(argc, argv, mirror::demo());
}
