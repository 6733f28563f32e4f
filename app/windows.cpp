#include "app/windows.h"

#include "a11y/accessible.h"
#include "app/minimise.h"
#include "content/layout.h"
#include "core/application.h"
#include "core/frames.h"
#include "launch/launch.h"
#include "picture/picture.h"
#include "platform/startrequest.h"
#include "platform/system.h"
#include "ui/about/Unit2.h"
#include "ui/controls/style.h"
#include "ui/main/Unit3.h"
#include "ui/viewer/viewer.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>

#include <cstdio>
#include <cstdlib>
#include <cstring>

QStringList sdkFiles()
{
    QStringList files;
    for (const char *suffix :
         {documents::ProgrammingBook, documents::ApiHeader, documents::ApiUnit}) {
        // "\write " and the document
        files << QString::fromLatin1(suffix).section(QLatin1Char(' '), 1);
    }
    for (const layout::Row &row : layout::mainWindow()) {
        for (const layout::Screenshot &item : row.items)
            files << QLatin1String(item.file);
        // The folder loses its first character, and the program name follows with no separator
        // added.
        if (row.command.action == command::Action::LaunchDemo)
            files << QLatin1String(row.command.folder).mid(1) + QLatin1String(row.command.program);
    }
    files.removeDuplicates();
    return files;
}

namespace {

// Once the tutorial window has been painted for the first time, a window
// that is shown later is made ready for its first show (prepareFirstShow),
// in the time before the user's first request can come.
class PrepareAfterFirstPaint : public QObject {
public:
    PrepareAfterFirstPaint(QWidget *painted, QWidget *later)
        : QObject(painted)
        , m_later(later)
    {
        painted->installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            // One paint is enough; without this, each repaint before the deletion would queue the
            // preparation again.
            watched->removeEventFilter(this);
            // Right after the paint, and the flush of the window, are done.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (m_later)
                        prepareFirstShow(m_later);
                    deleteLater();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    QPointer<QWidget> m_later;
};

} // namespace

void createWindows()
{
    Form2 = new TForm2;
    Form3 = new TForm3;
    Form3->show();
    new PrepareAfterFirstPaint(Form3, Form2);
    About = new TAbout;
    new MinimisedTogether(Form3, {Form2, About});

    switch (platform::startRequest()) {
    case platform::StartRequest::Maximized:
        // The tutorial window has a fixed size, which is the largest it
        // takes: a maximised start shows it at that size, centred, in front
        // and active, never grown with its controls in a corner.
        Form3->raise();
        Form3->activateWindow();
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
    // Deleting Form3 also deletes its child MinimisedTogether, which holds About and Form2 through
    // QPointer, so About may go first. With each pointer cleared, a second call does nothing.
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
    // The menu bar is the tutorial window's own, its client area below it,
    // also on a desktop with a global menu. (Qt would otherwise ask the
    // session bus, waiting for the answer, whether such a menu is there.)
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    platform::enterInstalledSdkUnlessHolding(sdkFiles());
    style::installFontSubstitutions();
    TApplication application;
    picture::registerStartupKinds();
    a11y::install();
    createWindows();
    QApplication::exec();
    destroyWindows();
    return 0;
}

bool displayNamed(const char *program)
{
    for (const char *variable : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        if (!qEnvironmentVariableIsEmpty(variable))
            return true;
    }
    // "/opt/bin/tutorial" prints as "tutorial", a name without a slash as it stands, and null as
    // the fixed name.
    const char *name = program ? std::strrchr(program, '/') : nullptr;
    name = name ? name + 1 : (program ? program : "voxtra-tutorial");
    std::fprintf(stderr,
                 "%s: no display to show the tutorial on (DISPLAY and WAYLAND_DISPLAY are unset)\n",
                 name);
    return false;
}

namespace {
QtMessageHandler previousHandler = nullptr;

void openingDisplayHandler(QtMsgType type, const QMessageLogContext &context,
                           const QString &message)
{
    if (previousHandler)
        previousHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(message));
    // Leaves before Qt gets to its abort(), without running exit handlers or destructors.
    if (type == QtFatalMsg)
        std::_Exit(1);
}
} // namespace

void beginOpeningDisplay()
{
    // Must not be nested: a second call would store openingDisplayHandler as its own predecessor,
    // and it would call itself without end.
    previousHandler = qInstallMessageHandler(openingDisplayHandler);
}

void endOpeningDisplay()
{
    // A null pointer here puts Qt's default handler back.
    qInstallMessageHandler(previousHandler);
    previousHandler = nullptr;
}
