// The operating-system services behind the document opener and the demo launcher:
// the folder of the platform's programs, the current directory, starting a program.
#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// The folder of the platform's own programs, which holds the word processor
// "write" (a small opener of ours): the folder named by the environment
// variable WINDIR when it is set and not empty, otherwise libexec/voxtra-tutorial
// beside the program's bin/ folder, in the build tree as in an install. A whole
// path without a trailing "/" (unless it is "/"). Never /usr/bin, whose write
// is an unrelated program.
QString windowsDirectory();

// A path the tutorial composes, with "\" between its parts, as the system
// takes it: each "\" becomes "/" and nothing else changes.
QString systemPath(QString path);

// The process's current directory as a whole path; empty when the system cannot
// tell it (the directory was removed, or its path is too long).
QString currentDirectory();

// Makes path the process's current directory. Paths the tutorial composes use
// "\" between their parts; each "\" becomes "/" and nothing else changes. On
// failure the current directory stays as it was; the caller is not told.
void setCurrentDirectory(const QString &path);

// Reads the current directory when made and sets it back when it goes out of
// scope, also when an exception leaves the scope. The path is encoded up front,
// so setting it back allocates nothing and cannot throw.
class SavedCurrentDirectory {
public:
    SavedCurrentDirectory();
    ~SavedCurrentDirectory();
    SavedCurrentDirectory(const SavedCurrentDirectory &) = delete;
    SavedCurrentDirectory &operator=(const SavedCurrentDirectory &) = delete;

    const QString &path() const { return m_path; }

private:
    QString m_path;
    QByteArray m_native;
};

// How a started program is asked to show its main window. Linux has no such
// start argument, so Maximized reaches the program as the environment variable
// VOXTRA_SHOW_COMMAND=maximized, which the sample demos and the write opener
// read; Normal removes the variable from the program's environment.
enum class ShowCommand { Normal, Maximized };

// Starts a program from a command line and returns at once. The first
// blank-separated word names the program ("\" becomes "/" in it); everything
// after that blank is passed unchanged as the program's one argument, and no
// blank means no argument. A name with a folder is that file (relative to the
// current directory); a bare name is looked up in the current directory first,
// then in PATH. No shell is involved, so no character of a name or argument
// changes what runs. The program runs detached: it is not waited for, leaves
// no zombie, outlives the tutorial, starts in the current directory and gets
// the tutorial's standard input, output and error but none of its other file
// descriptors.
// Returns whether a program was started; the tutorial ignores it.
bool startProgram(const QString &commandLine, ShowCommand show);

} // namespace platform
