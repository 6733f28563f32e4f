/*
 * Keeps one list, for the life of the process, of what the machine lacks. The checks add to it
 * through pageFonts and lacks while they run, and exitStatus reads it afterwards, so it has to be
 * called once the tests are over.
 */
#include "support/needs.h"

#include <QFontDatabase>
#include <QStringList>

#include <cstdio>

namespace {
QStringList &missing()
{
    static QStringList packages;
    return packages;
}

bool strict()
{
    return qEnvironmentVariable("VOXTRA_NO_SKIP") == QLatin1String("1");
}
} // namespace

namespace needs {

bool pageFonts()
{
    struct Font {
        const char *family;
        const char *package;
    };
    static const Font fonts[] = {
        {"Liberation Sans", "fonts-liberation2"}, {"Inter", "fonts-inter"}, {"Lato", "fonts-lato"}};
    bool all = true;
    // The loop goes on after a missing font, so that the skip message names each absent package
    // and not just the first.
    for (const Font &font : fonts)
        if (!QFontDatabase::hasFamily(QString::fromLatin1(font.family)) &&
            !lacks(QStringLiteral("font %1 (%2)")
                       .arg(QLatin1String(font.family), QLatin1String(font.package))))
            all = false;
    return all;
}

bool lacks(const QString &what)
{
    if (!missing().contains(what))
        missing() << what;
    return strict();
}

int exitStatus(int qtestResult)
{
    if (qtestResult != 0 || missing().isEmpty())
        return qtestResult;
    std::printf("SKIPPED: the checks that need %s were left out\n",
                qPrintable(missing().join(QStringLiteral(", "))));
    return VOXTRA_SKIP_STATUS;
}

} // namespace needs
