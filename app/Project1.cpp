// The program entry of the tutorial.
#include "app/windows.h"
#include "core/application.h"

#include <QApplication>

namespace {
// Every handler runs through guarded(); this is only the last line, for a
// failure from somewhere no handler wrapper reaches.
class GuardedApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (...) {
            handleFailureLater(std::current_exception());
            return false;
        }
    }
};
} // namespace

int main(int argc, char *argv[])
{
    GuardedApplication qtApplication(argc, argv);
    return runProgram();
}
