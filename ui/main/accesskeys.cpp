/*
 * Picks a distinct access key for each caption of a menu level that has one left, then marks it in
 * the caption text; earlier captions choose first, so order decides the keys.
 */
#include "ui/main/accesskeys.h"

namespace menu {

QList<QChar> accessKeys(const QStringList &captions)
{
    QList<QChar> keys;
    QString taken;
    for (const QString &caption : captions) {
        QChar key;
        for (const QChar c : caption) {
            if (!c.isLetterOrNumber())
                continue;
            const QChar upper = c.toUpper();
            if (!taken.contains(upper)) {
                key = upper;
                taken.append(upper);
                break;
            }
        }
        keys.append(key);
    }
    return keys;
}

QString markAccessKey(const QString &caption, QChar key)
{
    QString marked;
    bool done = key.isNull();
    for (const QChar c : caption) {
        // Qt reads a single & as a mnemonic mark, so a literal one is written twice.
        if (c == QLatin1Char('&'))
            marked.append(QLatin1Char('&'));
        if (!done && c.toUpper() == key) {
            marked.append(QLatin1Char('&'));
            done = true;
        }
        marked.append(c);
    }
    return marked;
}

} // namespace menu
