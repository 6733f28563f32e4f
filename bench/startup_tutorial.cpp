// The tutorial as its program entry starts it, with an application object
// that reports the main window's first completed paint and then quits.
#include "app/windows.h"
#include "core/application.h"
#include "firstpaint.h"
#include "ui/main/Unit3.h"

namespace {
// The program entry's last line of defence, as in the program itself.
class GuardedApplication : public FirstPaintApplication {
public:
    using FirstPaintApplication::FirstPaintApplication;
    bool notify(QObject *receiver, QEvent *event) override
    {
        try {
            return FirstPaintApplication::notify(receiver, event);
        } catch (...) {
            handleFailureLater(std::current_exception());
            return false;
        }
    }
};
} // namespace

int main(int argc, char *argv[])
{
    GuardedApplication application(argc, argv, [] { return static_cast<QWidget *>(Form3); });
    return runProgram();
}
