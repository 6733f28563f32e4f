#include "app/windows.h"

#include "a11y/accessible.h"
#include "app/minimise.h"
#include "core/application.h"
#include "picture/picture.h"
#include "platform/startrequest.h"
#include "platform/system.h"
#include "ui/about/Unit2.h"
#include "ui/controls/style.h"
#include "ui/main/Unit3.h"
#include "ui/viewer/viewer.h"

#include <QApplication>

void createWindows()
{
    Form2 = new TForm2;
    Form3 = new TForm3;
    Form3->show();
    About = new TAbout;
    new MinimisedTogether(Form3, {Form2, About});

    switch (platform::startRequest()) {
    case platform::StartRequest::Maximized:
        Form3->setWindowState(Form3->windowState() | Qt::WindowMaximized);
        break;
    case platform::StartRequest::MinimizedNoActivate:
        Form3->setWindowState(Form3->windowState() | Qt::WindowMinimized);
        break;
    case platform::StartRequest::Normal:
        break;
    }
}

void destroyWindows()
{
    delete About;
    About = nullptr;
    delete Form3;
    Form3 = nullptr;
    delete Form2;
    Form2 = nullptr;
}

int runProgram()
{
    // The windows end the program explicitly: closing the tutorial window
    // terminates, closing the others only hides them.
    QApplication::setQuitOnLastWindowClosed(false);
    platform::enterInstalledSdkIfOutsideOne();
    style::installFontSubstitutions();
    TApplication application;
    picture::registerStartupKinds();
    a11y::install();
    createWindows();
    QApplication::exec();
    destroyWindows();
    return 0;
}
