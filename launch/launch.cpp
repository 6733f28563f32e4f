#include "launch/launch.h"

#include "platform/system.h"

void opendocument(const QString &suffix)
{
    const QString folder = platform::windowsDirectory();
    // The first blank of a command line ends the program's name, so a folder
    // whose path holds one would name some other program: such a request, and
    // one without a folder, starts nothing rather than the wrong thing.
    if (folder.isEmpty() || folder.contains(QLatin1Char(' ')))
        return;
    // Composed afresh for each request and without a fixed capacity, so a long
    // folder path is never cut short.
    platform::startProgram(folder + suffix, platform::ShowCommand::Maximized);
}

void launchdemo(const QString &folderSuffix, const QString &program)
{
    // Set back on every way out of this request, an exception included. The demo
    // keeps the folder it started in.
    const platform::SavedCurrentDirectory saved;
    // Without a known directory the folder path would be the bare suffix, a
    // folder at the root of the file system, so the directory is left alone.
    if (!saved.path().isEmpty())
        platform::setCurrentDirectory(saved.path() + folderSuffix);
    platform::startProgram(program, platform::ShowCommand::Maximized);
}
