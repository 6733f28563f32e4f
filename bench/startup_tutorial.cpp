// The tutorial started by its own program entry, with an application object
// that reports the main window's first completed paint and then quits.
#include "app/entry.h"
#include "firstpaint.h"
#include "ui/main/Unit3.h"

int main(int argc, char *argv[])
{
    return programMain<FirstPaintApplication>(argc, argv,
                                              [] { return static_cast<QWidget *>(Form3); });
}
