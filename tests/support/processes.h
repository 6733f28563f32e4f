// The processes a test has started or is waiting for, as the system lists
// them in /proc.
#pragma once

#include <QByteArray>
#include <QList>

namespace fixture {

// The processes whose parent is this process: all of them, or only the
// zombies (children it started and never reaped).
QList<qint64> childProcesses(bool zombiesOnly = false);

// The live processes (not zombies) other than this one whose environment
// holds exactly that assignment ("LAUNCH_REPORT_DIR=/tmp/x/reports"): the
// programs a test started, wherever they are in the process tree.
QList<qint64> processesWith(const QByteArray &assignment);

} // namespace fixture
