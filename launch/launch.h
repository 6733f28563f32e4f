// Opening SDK documents in the word processor and starting the demos.
#pragma once

#include <QString>

// The command suffixes of the three documents: appended to the folder of the
// platform's programs, they name its word processor and the document.
namespace documents {
inline constexpr char ProgrammingBook[] = "\\write book\\book.doc";
inline constexpr char ApiHeader[] = "\\write API\\cvoxtraa.h";
inline constexpr char ApiUnit[] = "\\write API\\dvoxtraa.pas";
} // namespace documents

// One start request for the word processor: the folder of the platform's
// programs followed by the suffix's first word is the program, the rest of
// the suffix (the document's path relative to the working directory) its one
// argument. A missing document or word processor is a Failure naming it; when
// the word processor ends at once because nothing on this computer opens the
// document, or failing otherwise, the application's error box says so later.
void opendocument(const QString &suffix);

// One start request for the program inside the demo's folder (working
// directory + folderSuffix), made while the working directory is that folder;
// the working directory is set back before returning. The program is never
// looked for anywhere else. A missing folder or program, or one that cannot
// start, is a Failure naming it; a demo that ends failing at once is told
// later in the application's error box.
void launchdemo(const QString &folderSuffix, const QString &program);
