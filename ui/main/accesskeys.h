// The rule that gives the items of one menu level their access keys.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace menu {

// The access key of each caption of one level: the first letter or digit of
// the caption not taken by an earlier item (letters compared in upper case);
// a null QChar where none is left.
QList<QChar> accessKeys(const QStringList &captions);

// The caption with its access key marked as a Qt mnemonic ("&" before it;
// literal "&" doubled).
QString markAccessKey(const QString &caption, QChar key);

} // namespace menu
