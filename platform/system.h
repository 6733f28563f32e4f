// The operating-system services behind the document opener and the demo launcher:
// the folder of the platform's programs, the current directory, starting a program.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace platform {

// Paths as the system spells them are bytes (QByteArray): a folder's name may
// be in any encoding (made in a Latin-1 locale, say), and only bytes reach
// chdir and exec unchanged. Paths the tutorial composes are text with "\"
// between their parts; they become bytes only on their way to the system.

// The folder of the platform's own programs, which holds the word processor
// "write" (a small opener of ours): the folder named by the environment
// variable WINDIR when it is set and not empty, otherwise libexec/voxtra-tutorial
// beside the program's bin/ folder, in the build tree as in an install. A whole
// path without a trailing "/" (unless it is "/"); empty when neither can be
// told. Never /usr/bin, whose write is an unrelated program.
QByteArray windowsDirectory();

// A path the tutorial composes, with "\" between its parts, as the system
// takes it: each "\" becomes "/" and nothing else changes.
QString systemPath(QString path);

// The same as bytes, ready for the system.
QByteArray nativePath(const QString &path);

// A path of the system's, as a person reads it in a message: its UTF-8 as
// text, and each byte that is not part of UTF-8 text, or is a control
// character, as \xHH (a Latin-1 "Übung" reads "\xDCbung").
QString displayPath(const QByteArray &path);

// The SDK installed with the program: share/voxtra-tutorial/sdk beside the
// program's bin/ folder, as a whole path; empty when there is no such folder.
QByteArray installedSdk();

// Started in a folder that holds none of files, the SDK's own files that the
// tutorial names (relative paths with "\" between their parts), the program
// works in the installed SDK (by default the one installed with it), if there
// is one; otherwise it stays where it was started. A folder that merely has a
// book or demos folder of its own (a home folder, a terminal anywhere) is no
// SDK. Runs before any window is created.
void enterInstalledSdkUnlessHolding(const QStringList &files,
                                    const QByteArray &installed = installedSdk());

// Holds on to the current directory when made and sets it back when it goes
// out of scope, also when an exception leaves the scope. It keeps the folder
// itself (an open descriptor), not its path, so a folder of any name and at
// any depth, even one whose whole path is longer than the system takes, is
// entered again; setting it back allocates nothing and cannot throw.
class SavedCurrentDirectory {
public:
    SavedCurrentDirectory();
    ~SavedCurrentDirectory();
    SavedCurrentDirectory(const SavedCurrentDirectory &) = delete;
    SavedCurrentDirectory &operator=(const SavedCurrentDirectory &) = delete;

    // 0 when the directory is held; otherwise the system's error number
    // (ENOENT: the directory was removed), and nothing is set back.
    int error() const { return m_error; }

    // Makes the saved directory followed directly by suffix, a path the
    // tutorial composes, the current directory. A suffix that begins with "\"
    // names a folder inside the saved one and is entered from there, so the
    // saved directory's own path is never spelt out; any other suffix
    // continues the saved directory's last name. Each "\" becomes "/" and
    // nothing else changes. Returns 0, or the system's error number and the
    // current directory stays as it was.
    int enter(const QString &suffix) const;

private:
    int m_fd = -1;
    int m_error = 0;
};

// How a started program is asked to show its main window. Linux has no such
// start argument, so Maximized reaches the program as the environment variable
// VOXTRA_SHOW_COMMAND=maximized, which the sample demos and the write opener
// read; Normal removes the variable from the program's environment.
enum class ShowCommand { Normal, Maximized };

// How long a started program is watched for an early end: a program that
// ends within this time with a failure status did not do what it was
// started for (the word processor found nothing to open the document with).
inline constexpr int EarlyEndMilliseconds = 10000;

// How a watched program ended within EarlyEndMilliseconds: its exit status,
// or the signal that ended it.
struct EarlyEnd {
    int exitStatus = 0;
    int signal = 0;
};

// Starts program, a path as the system spells it (relative to the current
// directory or whole), with arguments as its argument words, and returns at
// once.
// The program is that file: it is never looked up anywhere else. No shell is
// involved, so no character of the path or an argument changes what runs.
// The program runs detached: it is not waited for, leaves no zombie, outlives
// the tutorial, starts in the current directory in a session of its own, and
// gets the tutorial's standard input, output and error but none of its other
// file descriptors (they are closed in the new process only, so the
// tutorial's own descriptors are never touched). Its environment is the
// tutorial's without PWD, which would name the tutorial's folder.
// Returns 0 when the program started, otherwise the system's error number
// (ENOENT for a missing file, EACCES, ENOEXEC, ...), also when a step of
// setting up the start fails (too many open files, ...). Exhausted memory is
// std::bad_alloc, before anything starts.
// When onEarlyEnd is given and the event loop runs, it is called from the
// event loop if the program ends within EarlyEndMilliseconds with an exit
// status other than 0 or by a signal; an end after that time, or with status
// 0, is not reported.
using EarlyEndHandler = std::function<void(const EarlyEnd &)>;
int startProgram(const QByteArray &program, const QStringList &arguments, ShowCommand show,
                 EarlyEndHandler onEarlyEnd = {});

// A start failure's error number in the words the tutorial shows the user,
// lower case and without a full stop: "the file does not exist".
QString startFailureReason(int error);

} // namespace platform
