// The program entry: the application object that guards every event, and the
// whole run. The program starts it with a plain QApplication; the start-up
// benchmark with its own QApplication that notes the first paint.
#pragma once

#include "app/windows.h"
#include "core/application.h"
#include "platform/fontsetup.h"

#include <QApplication>

#include <optional>
#include <utility>

// Every handler runs through guarded(); this is only the last line, for a
// failure from somewhere no handler wrapper reaches.
template <class Base> class GuardedApplication : public Base {
public:
    using Base::Base;
    bool notify(QObject *receiver, QEvent *event) override
    {
        try {
            return Base::notify(receiver, event);
        } catch (...) {
            handleFailureLater(std::current_exception());
            return false;
        }
    }
};

// The program from its arguments to its exit status, with an application
// object of class Base (made from argc, argv and the further arguments).
template <class Base = QApplication, class... Args>
int programMain(int &argc, char **argv, Args &&...args)
{
    // The program reads no command line, and neither may Qt: its own options
    // (-reverse, -stylesheet, -qwindowtitle, ...) would change the windows.
    // The desktop's environment settings (QT_QPA_PLATFORM and the like) act
    // as before. Qt keeps a reference to the count, so it lives as long.
    static int qtArgc = argc > 0 ? 1 : 0;
    static char *qtArgv[] = {argc > 0 ? argv[0] : nullptr, nullptr};
    if (!displayNamed(qtArgv[0]))
        return 1;
    std::optional<platform::FontSetupAhead> fontSetup(std::in_place);
    beginOpeningDisplay();
    GuardedApplication<Base> qtApplication(qtArgc, qtArgv, std::forward<Args>(args)...);
    endOpeningDisplay();
    fontSetup.reset();
    return runProgram();
}
