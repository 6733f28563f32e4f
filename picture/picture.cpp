/*
 * Turns a path into a picture by choosing a reader from its extension and handing it the whole
 * contents. Files on disk go through the registered kinds, so JPEG files load only after
 * registerStartupKinds has run; built-in pictures use a fixed choice of readers and stay cached.
 * The screen depth kept here is shared state without a lock.
 */
#include "picture/picture.h"

#include "core/failure.h"
#include "picture/file.h"
#include "picture/kinds.h"

#include <QGuiApplication>
#include <QHash>
#include <QScreen>

namespace picture {

namespace {

int g_screenDepth = 0; // 0 until measured

int measureScreenDepth()
{
    // Qt's depth of a screen is bits per pixel across all planes.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            return screen->depth();
    }
    // Reached without a GUI application or a primary screen; screenDepth then keeps 24 and does
    // not measure again.
    return 24;
}

// The kinds a built-in picture can have; it does not depend on what is
// registered at the time the page layout asks for it.
PictureReader builtInReader(const QString &resourcePath)
{
    const QString extension = extensionOf(resourcePath).toLower();
    if (extension == QLatin1String("jpg") || extension == QLatin1String("jpeg"))
        return readJpeg;
    if (extension == QLatin1String("bmp"))
        return readBitmap;
    if (extension == QLatin1String("ico"))
        return readIcon;
    return nullptr;
}

} // namespace

std::unique_ptr<Picture> loadPicture(const QString &path)
{
    const QString extension = extensionOf(path);
    const PictureKind *kind = findKind(extension);
    // The extension is checked before the file is read; a path without one gives "(.)".
    if (!kind)
        throw Failure(QStringLiteral("Unknown picture file extension (.%1)").arg(extension));
    return kind->read(readWholeFile(path));
}

std::shared_ptr<Picture> builtInPicture(const QString &resourcePath)
{
    static QHash<QString, std::shared_ptr<Picture>> loaded;
    // A reader that throws leaves this slot null, so the next call for the same path tries again.
    std::shared_ptr<Picture> &slot = loaded[resourcePath];
    if (!slot) {
        const PictureReader read = builtInReader(resourcePath);
        if (!read)
            throw Failure(QStringLiteral("Unknown picture file extension (.%1)")
                              .arg(extensionOf(resourcePath)));
        slot = read(readResource(resourcePath));
    }
    return slot;
}

void registerStartupKinds()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    // Overwrites a depth set earlier through setScreenDepth.
    g_screenDepth = measureScreenDepth();
    registerKind({QStringLiteral("jpeg"), QStringLiteral("JPEG Image File"), readJpeg});
    registerKind({QStringLiteral("jpg"), QStringLiteral("JPEG Image File"), readJpeg});
}

int screenDepth()
{
    if (g_screenDepth == 0)
        g_screenDepth = measureScreenDepth();
    return g_screenDepth;
}

void setScreenDepth(int bitsPerPixel)
{
    // Setting 0 makes the next screenDepth call measure again.
    g_screenDepth = bitsPerPixel;
}

} // namespace picture
