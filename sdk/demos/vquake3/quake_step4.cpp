// Voxtra Quake 3, step 4: loads the level and walks the camera through it.
// Press Escape to quit.
#include "common/demowindow.h"
#include "vquake3/level.h"

int main(int argc, char **argv)
{
    return scene::runDemo(argc, argv, vquake3::demo());
}
