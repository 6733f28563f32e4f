#include "launch/launch.h"

#include "core/application.h"
#include "core/failure.h"
#include "platform/system.h"

#include <QFileInfo>
#include <QMimeDatabase>

#include <cerrno>

namespace {

// The status with which the word processor says that nothing on this
// computer opens the document (xdg-open's own for "no method available").
constexpr int NothingOpensIt = 3;

QString withoutOuterSeparators(QString path)
{
    while (path.startsWith(QLatin1Char('\\')))
        path.remove(0, 1);
    while (path.endsWith(QLatin1Char('\\')))
        path.chop(1);
    return path;
}

// The kind of file, as the desktop names it ("RTF document"). The content
// decides, as the SDK's book is RTF under a .doc name, unless the name gives a
// narrower kind of the same content (a .pas file is "Pascal source code", not
// just text; a .h file a "C header", not just C source).
QString kindOf(const QString &file)
{
    const QMimeDatabase types;
    const QMimeType byContent = types.mimeTypeForFile(file, QMimeDatabase::MatchContent);
    const QMimeType byName = types.mimeTypeForFile(file, QMimeDatabase::MatchExtension);
    const QMimeType type =
        byContent.isDefault() || (!byName.isDefault() && byName.inherits(byContent.name()))
            ? byName
            : byContent;
    return type.comment().isEmpty() ? type.name() : type.comment();
}

void showFailure(const QString &text)
{
    handleFailure(std::make_exception_ptr(Failure(text)));
}

QString endedText(const platform::EarlyEnd &end)
{
    return end.signal != 0 ? QStringLiteral("signal %1").arg(end.signal)
                           : QStringLiteral("exit status %1").arg(end.exitStatus);
}

} // namespace

void opendocument(const QString &suffix)
{
    // The suffix's first word names the word processor in the platform folder;
    // the rest is the document, relative to the working directory, which the
    // word processor gets as it is. A folder with blanks stays one word.
    const qsizetype blank = suffix.indexOf(QLatin1Char(' '));
    const QString document = blank < 0 ? QString() : suffix.mid(blank + 1);
    const QByteArray folder = platform::windowsDirectory();
    const QByteArray writer =
        folder + platform::nativePath(blank < 0 ? suffix : suffix.left(blank));

    // The document stays relative to the working directory, here as for the
    // word processor, so its folder's name and depth never matter.
    const QString onDisk = platform::systemPath(document);
    if (!document.isEmpty() && !QFileInfo::exists(onDisk))
        throw Failure(QStringLiteral("Cannot open %1: the file does not exist.").arg(document));
    if (folder.isEmpty())
        throw Failure(
            QStringLiteral("Cannot open %1: the word processor cannot be found.").arg(document));

    const int error = platform::startProgram(
        writer, document.isEmpty() ? QStringList() : QStringList{document},
        platform::ShowCommand::Maximized, [document, onDisk](const platform::EarlyEnd &end) {
            // Between requests the working directory is the one the document
            // was found in.
            if (end.signal == 0 && end.exitStatus == NothingOpensIt)
                showFailure(QStringLiteral("No program on this computer opens %1 (%2).")
                                .arg(document, kindOf(onDisk)));
            else
                showFailure(QStringLiteral("Cannot open %1: the word processor stopped with %2.")
                                .arg(document, endedText(end)));
        });
    if (error != 0)
        throw Failure(QStringLiteral("Cannot start the word processor %1: %2.")
                          .arg(platform::displayPath(writer), platform::startFailureReason(error)));
}

void launchdemo(const QString &folderSuffix, const QString &program)
{
    // How the user knows the demo: its place in the SDK, "\" between the parts.
    const QString folderName = withoutOuterSeparators(folderSuffix);
    const QString demo = folderName.isEmpty() ? program : folderName + QLatin1Char('\\') + program;

    // Set back on every way out of this request, an exception included. The demo
    // keeps the folder it started in.
    const platform::SavedCurrentDirectory saved;
    if (const int error = saved.error()) {
        if (error == ENOENT)
            throw Failure(
                QStringLiteral("Cannot start %1: the working folder no longer exists.").arg(demo));
        throw Failure(QStringLiteral("Cannot start %1: the working folder cannot be read (%2).")
                          .arg(demo, platform::startFailureReason(error)));
    }
    if (const int error = saved.enter(folderSuffix)) {
        if (error == ENOENT)
            throw Failure(QStringLiteral("Cannot start %1: the folder %2 does not exist.")
                              .arg(demo, folderName));
        throw Failure(QStringLiteral("Cannot start %1: the folder %2 cannot be entered (%3).")
                          .arg(demo, folderName, platform::startFailureReason(error)));
    }
    // The program inside the folder, and only that one.
    const int error = platform::startProgram(
        "./" + platform::nativePath(program), {}, platform::ShowCommand::Maximized,
        [demo](const platform::EarlyEnd &end) {
            showFailure(QStringLiteral("Cannot start %1: it stopped right after starting, with %2.")
                            .arg(demo, endedText(end)));
        });
    if (error != 0)
        throw Failure(
            QStringLiteral("Cannot start %1: %2.").arg(demo, platform::startFailureReason(error)));
}
