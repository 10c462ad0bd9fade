#pragma once
// Routines of the file-tree controls: file access tests, file-type icon indices, extension masks,
// recursive folder deletion and the font of owner-drawn trees.

#include <QIcon>
#include <QString>

#include <cstdint>
#include <functional>

class QFont;
class QPainter;

// The kind of a file-tree node.
enum class TMyFileType { ftNone, ftDirectory, ftFile, ftDirectoryAccessDenied, ftFileAccessDenied };

// Access rights as the file tree asks for them.
inline constexpr std::uint32_t FILE_READ_DATA = 0x0001;
inline constexpr std::uint32_t FILE_WRITE_DATA = 0x0002;
inline constexpr std::uint32_t FILE_APPEND_DATA = 0x0004;
inline constexpr std::uint32_t FILE_EXECUTE = 0x0020;
inline constexpr std::uint32_t FILE_GENERIC_READ = 0x00120089;
inline constexpr std::uint32_t FILE_GENERIC_WRITE = 0x00120116;
inline constexpr std::uint32_t FILE_GENERIC_EXECUTE = 0x001200A0;
inline constexpr std::uint32_t FILE_ALL_ACCESS = 0x001F01FF;

// File attributes as file lists pass them.
inline constexpr std::uint32_t FILE_ATTRIBUTE_DIRECTORY = 0x0010;
inline constexpr std::uint32_t FILE_ATTRIBUTE_NORMAL = 0x0080;
// The open-folder form of a folder's icon.
inline constexpr std::uint32_t SHGFI_OPENICON = 0x0002;
// The icon by the name and the given attributes alone: the path need not exist and is never opened.
inline constexpr std::uint32_t SHGFI_USEFILEATTRIBUTES = 0x0010;

// Gives the painter of an owner-drawn tree its font.
void SetCanvasFont(QPainter *ACanvas, const QFont &AFont);

// Whether this process may access APath as ADesiredAccess asks (read, write, execute; a folder read
// also needs the right to enter it). False for a missing path and on any failure.
bool CheckAccessToFile(std::uint32_t ADesiredAccess, const QString &APath);

// The index of the small file-type icon of a name's type, without touching the file; -1 on failure.
int GetIconIndexByExtension(const QString &AFileName);
// The index of the small icon of an existing path; -1 on failure.
int GetIconIndex(const QString &APath, std::uint32_t AAttributes, std::uint32_t AExtraFlags = 0);
// The overlay index of a path's icon; -1 for none (the desktop draws no overlays on file icons).
int GetOverlayIconIndex(const QString &APath, std::uint32_t AAttributes, std::uint32_t AExtraFlags = 0);

// True when "*" and the lower-cased extension (with its dot) equals one of the ";"-separated parts
// of AMasks, lower-cased, compared whole: no trimming and no wildcards.
bool IsExtensionInMask(const QString &AExtension, const QString &AMasks);

// Deletes a folder with everything in it. Links are removed as links, never followed. Stops at the
// first entry that cannot be deleted and returns False; else the result of removing the folder.
bool DeleteDirectory(const QString &AFolder);
// The same for a folder named by the bytes the file system holds (names that are not valid UTF-8).
bool DeleteDirectory(const QByteArray &AFolder);

// The file-type icons of the desktop, each with a stable index. The image data module shows them in
// its system image list: while it is filled, it supplies the index of every new icon through the adder.
namespace SystemIcons {
// The index of an icon key (a MIME type name, or "inode/directory" and its open form).
int IndexOf(const QString &AKey);
// The icon of a key.
QIcon Icon(const QString &AKey);
// Keys in index order, as far as known.
QStringList Keys();
// Sets the adder (null: indices count from 0 on their own) and forgets every key.
void SetAdder(std::function<int(const QString &AKey)> AAdder);
} // namespace SystemIcons
