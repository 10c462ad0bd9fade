#pragma once
// Whether an optional library may be used. The libraries are linked at build time, so one is there
// when the build links it; the environment variable QUILLMATE_WITHOUT (a comma-separated list of
// "hunspell", "sftp", "pdf", "tidy") lets tests and users run the program as if one were missing.

#include <QString>

// Each is true when the build links the library and QUILLMATE_WITHOUT does not list it.
// The spell-check library.
bool HunspellLibraryPresent();
// The SFTP library.
bool SftpLibraryPresent();
// The PDF rendering library.
bool PdfLibraryPresent();
// The HTML cleaning library.
bool TidyLibraryPresent();

// True unless QUILLMATE_WITHOUT lists AName (compared without regard to case, blanks ignored).
bool OptionalLibraryPresent(const QString &AName);
