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

// One start request for the word processor with the document of suffix.
void opendocument(const QString &suffix);

// One start request for the bare program name, made while the working
// directory is the demo's folder (working directory + folderSuffix); the
// working directory is set back before returning.
void launchdemo(const QString &folderSuffix, const QString &program);
