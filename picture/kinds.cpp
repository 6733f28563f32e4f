#include "picture/kinds.h"

#include <vector>

namespace picture {

namespace {

// The toolkit's own kinds come first. Metafiles are not among them: Qt reads
// neither kind, so "wmf" and "emf" fail like any unknown extension.
std::vector<PictureKind> &kindTable()
{
    static std::vector<PictureKind> table{
        {QStringLiteral("ico"), QStringLiteral("Icons"), readIcon},
        {QStringLiteral("bmp"), QStringLiteral("Bitmaps"), readBitmap},
    };
    return table;
}

} // namespace

void registerKind(PictureKind kind)
{
    kind.extension = kind.extension.toLower();
    kindTable().push_back(std::move(kind));
}

const PictureKind *findKind(const QString &extension)
{
    const QString wanted = extension.toLower();
    const std::vector<PictureKind> &table = kindTable();
    for (auto row = table.rbegin(); row != table.rend(); ++row) {
        if (row->extension == wanted)
            return &*row;
    }
    return nullptr;
}

QString extensionOf(const QString &path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return {};
    const QStringView rest = QStringView(path).mid(dot + 1);
    if (rest.contains(QLatin1Char('\\')) || rest.contains(QLatin1Char(':')))
        return {};
    return rest.toString();
}

} // namespace picture
