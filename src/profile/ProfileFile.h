// The .hsp file at byte level: the whole 4096-byte set, no header. The window layer decides when
// to load and save; these functions only move bytes and say exactly what went wrong.
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "profile/ProfileSet.h"
#include "profile/Translatable.h"

namespace quenvar {

enum class FileStatus {
  Ok,
  CannotOpen,    // the file is missing, a folder, or the system refused to open it
  CannotCreate,  // save-as could not create its file
  ReadError,
  WriteError,   // a write, flush, sync, close or rename failed
  WrongFormat,  // fewer than 4096 bytes, or a first byte of 0..3
};

struct FileResult {
  FileStatus status = FileStatus::Ok;
  std::string reason;  // why: the system's words (strerror), or what is wrong with the bytes;
                       // empty on success
  bool ok() const { return status == FileStatus::Ok; }
};

// What the user is told about a file that is not a profile file.
inline constexpr std::string_view kWrongFormatText =
    QUENVAR_TR_NOOP("Quenvar", "This file doesn't have a correct format...");

// A file is valid when at least this many bytes can be read and the first is at least 4.
inline constexpr Byte kMinFirstByte = 4;

// How a load opens its file. The editor opens it for reading and update, as Save will, so a file
// it could not save back is refused at once; tools that only read open it read-only.
enum class LoadAccess { ReadWrite, ReadOnly };
// Whether a load refuses a set whose first byte is below kMinFirstByte. A backup of the adaptor
// is taken as it is: the adaptor may hold such a byte, and its backup must still put it back.
enum class FirstByte { Checked, Any };

// Opens `path` (it must exist and is not truncated), reads until the end or the first error and
// keeps the first 4096 bytes. On success `out` holds them; on any failure `out` is left exactly
// as it was.
FileResult LoadProfileFile(const std::filesystem::path& path, ProfileSet& out,
                           LoadAccess access = LoadAccess::ReadWrite,
                           FirstByte first = FirstByte::Checked);

// Save onto a remembered file: rewrites bytes 0..4095 of an existing file in place; bytes after
// them are left as they are. The file must exist.
FileResult SaveProfileFileInPlace(const std::filesystem::path& path, const ProfileSet& set);

// The extension of a profile file.
inline constexpr std::string_view kProfileExtension = ".hsp";

// Save-as: the file written for the name the user chose. ".hsp" is added unless the name already
// ends in it, in any case: x gives x.hsp, x.hsp and x.HSP stay, x.b gives x.b.hsp.
std::filesystem::path SaveAsPath(const std::filesystem::path& chosen);

// Writes a file of exactly 4096 bytes at `path`, replacing an existing one. The bytes go to a
// temporary file in the same folder, which is flushed to disk and renamed over `path`; on any
// failure the temporary file is removed and an existing file at `path` is left as it was. Only a
// regular file is replaced: a folder, a FIFO, a device or a socket at `path` is refused
// (CannotCreate) and left as it is.
FileResult WriteProfileFileAtomically(const std::filesystem::path& path, const ProfileSet& set);
// The same for any bytes (the command-line tool's JSON exports).
FileResult WriteFileAtomically(const std::filesystem::path& path, std::span<const Byte> bytes);

// English words for a status, for messages ("cannot open", "wrong format", ...).
std::string_view Describe(FileStatus status);

}  // namespace quenvar
