// The yardstick of the start-up benchmark: an empty QMainWindow of the
// tutorial window's size, shown at once.
#include "firstpaint.h"

#include <QMainWindow>

int main(int argc, char *argv[])
{
    QMainWindow *window = nullptr;
    FirstPaintApplication application(argc, argv, [&window] { return window; });
    QMainWindow mainWindow;
    window = &mainWindow;
    mainWindow.setWindowTitle(QStringLiteral("Bare"));
    mainWindow.resize(642, 509);
    mainWindow.show();
    return QApplication::exec();
}
