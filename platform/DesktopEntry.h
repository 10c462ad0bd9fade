#pragma once
// The desktop's "open with" entry of the program: a hidden application entry under the user's data
// folder ($XDG_DATA_HOME/applications), so that file managers offer the program for every file, with
// no rights beyond the user's. Entries this program wrote carry the key X-Quillmate-Entry=true; an
// entry without it is the user's own and is never touched.

#include <QString>
#include <QStringList>

namespace desktopentry {

// The file name of the program's entry.
inline constexpr char OpenWithFileName[] = "quillmate-open-with.desktop";

// $XDG_DATA_HOME/applications (a relative or empty XDG_DATA_HOME counts as unset:
// ~/.local/share/applications), without a closing "/".
QString ApplicationsFolder();

// An argument of an Exec line: in double quotes, with '"', '`', '$' and '\' escaped by a backslash
// and the backslashes escaped once more for the value's own escapes; '%' doubled. Empty when the text
// cannot stand in an Exec line at all (a line break or another control character).
QString QuoteExecArgument(const QString &AArgument);

// The entry's file text: Name, Icon (left out when empty), Exec (the quoted program and %f; a
// program whose path holds a "%" is started through env, as launchers test the escaped name),
// MimeType, NoDisplay and the program's marker. Empty when AProgram cannot stand in an Exec line.
QByteArray EntryText(const QString &AName, const QString &AProgram, const QString &AIcon);

// The file names of AFolder's entries that carry the marker and whose Name contains ANamePart.
QStringList MarkedEntries(const QString &AFolder, const QString &ANamePart);

// Removes every marked entry whose Name contains ANamePart and, with AOn, writes the entry
// OpenWithFileName (Name AName, the program, the icon) anew. When the folder changed, the desktop's
// MIME cache of the folder is refreshed (update-desktop-database, when installed). Nothing raises:
// failures leave what they leave and answer false.
bool SetOpenWithEntry(bool AOn, const QString &AName, const QString &ANamePart, const QString &AProgram,
                      const QString &AIcon, const QString &AFolder = ApplicationsFolder());

} // namespace desktopentry
