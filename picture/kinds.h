// The registered picture kinds: which decoder a file's extension selects.
#pragma once

#include "picture/picture.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace picture {

// Makes a picture of one kind from a whole file's bytes; throws Failure when
// the bytes are rejected.
using PictureReader = std::unique_ptr<Picture> (*)(QByteArray bytes);

struct PictureKind {
    QString extension; // lower case, without the dot
    QString description;
    PictureReader read;
};

// Adds a row to the table; a later row wins over an earlier one with the same
// extension.
void registerKind(PictureKind kind);

// The row for an extension, compared in lower case, searched from the most
// recently registered row back to the first; null when none matches.
const PictureKind *findKind(const QString &extension);

// The characters after the path's last ".", provided that no "\" or ":"
// follows that "."; otherwise empty.
QString extensionOf(const QString &path);

// The readers behind the kinds.
std::unique_ptr<Picture> readJpeg(QByteArray bytes);
std::unique_ptr<Picture> readBitmap(QByteArray bytes);
std::unique_ptr<Picture> readIcon(QByteArray bytes);

} // namespace picture
