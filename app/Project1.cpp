// The program entry of the tutorial.
#include "app/windows.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication qtApplication(argc, argv);
    return runProgram();
}
