/*
 * Reads the process table straight from /proc, one numbered directory per process. Both searches
 * take the list of ids first and then open each process's files, so a process may end in between;
 * one whose files no longer open is passed over.
 */
#include "support/processes.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <unistd.h>

namespace fixture {

namespace {

// The fields of /proc/<pid>/stat after the command: state, parent, ...
QList<QByteArray> statFields(const QString &pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray line = stat.readAll();
    // The command stands in brackets and may itself hold spaces or brackets, so the split starts
    // after the last one. From "12 (a) b) S 1" come "S" and "1": state first, parent second.
    return line.mid(line.lastIndexOf(')') + 2).split(' ');
}

QStringList processIds()
{
    QStringList pids;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        entry.toLongLong(&number);
        if (number)
            pids << entry;
    }
    return pids;
}

} // namespace

QList<qint64> childProcesses(bool zombiesOnly)
{
    QList<qint64> children;
    const QByteArray self = QByteArray::number(qint64(::getpid()));
    for (const QString &pid : processIds()) {
        const QList<QByteArray> fields = statFields(pid);
        if (fields.size() > 1 && (!zombiesOnly || fields.at(0) == "Z") && fields.at(1) == self)
            children.append(pid.toLongLong());
    }
    return children;
}

QList<qint64> processesWith(const QByteArray &assignment)
{
    QList<qint64> found;
    const qint64 self = ::getpid();
    for (const QString &pid : processIds()) {
        if (pid.toLongLong() == self)
            continue;
        const QList<QByteArray> fields = statFields(pid);
        if (fields.isEmpty() || fields.at(0) == "Z")
            continue;
        QFile environment(QStringLiteral("/proc/%1/environ").arg(pid));
        // Entries end in a null byte and are compared whole, so "A=1" does not match "A=12".
        if (environment.open(QIODevice::ReadOnly) &&
            environment.readAll().split('\0').contains(assignment))
            found.append(pid.toLongLong());
    }
    return found;
}

} // namespace fixture
