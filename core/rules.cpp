/*
 * Text rules for the window title and the error box, without shared state.
 */
#include "core/rules.h"

#include <QFileInfo>

QString applicationTitleFor(const QString &programPath)
{
    QString name = QFileInfo(programPath).fileName();
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    if (name.isEmpty())
        return name;
    // "DEMO.v2.exe" gives "Demo".
    return name.left(1) + name.mid(1).toLower();
}

QString errorBoxText(const QString &message)
{
    // Compares character codes: "Failed" gains a full stop, "Done!" does not.
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + QLatin1Char('.');
    return message;
}
