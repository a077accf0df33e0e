#pragma once

// Files on disk for the save: reading one whole, and replacing one so that a crash, a full disk
// or a power cut at any moment leaves either the old file or the new one, never a torn one.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace pk::savefile {

// A save of 60 level slots is about 15 KB; a larger file than this is not read at all. Decoding
// takes at most about 50 times a file's size in memory (a file made only of tiny records), so
// this also bounds what a hostile file can cost.
inline constexpr std::size_t kMaxFileBytes = 1u << 20;

std::string TempPathFor(const std::string& path);    // path + ".tmp", in the same folder
std::string BackupPathFor(const std::string& path);  // path + ".bak": the save before the last
std::string StagedBackupPathFor(const std::string& path);  // ".bak.tmp": a backup being made

// Only a regular file is read (a named pipe or a device is turned down at once, never waited on).
enum class ReadStatus { Ok, NoFile, Failed };
ReadStatus ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& out,
                         std::string& error);

// The steps of a replacement, in order. A test may stop at any of them.
enum class WriteStep {
    OpenTemp,
    WriteTemp,
    SyncTemp,
    MakeBackup,
    ReplaceBackup,
    Rename,
    SyncFolder,
};
enum class FaultAction { Continue, Fail, Crash };
// Fail: the step fails as a disk error would (the temp file is cleaned up). Crash: everything
// stops right there, as if the power went out, leaving the files as they are.
using WriteFaultHook = std::function<FaultAction(WriteStep)>;

// Whether the file at a path is worth keeping as the backup (a damaged one is not).
using KeepCheck = std::function<bool(const std::string& path)>;

// Writes `bytes` to a temp file beside `path`, flushes it to the disk, keeps the file it is about
// to replace as the backup (when `worthKeeping` says so, or always without it), then renames the
// temp file over `path`. Returns false (with `error`) if anything failed; `path` then still
// holds what it held before. At every moment `path` holds the old file or the new one, and the
// backup the previous backup or the old file.
bool ReplaceFile(const std::string& path, std::span<const std::uint8_t> bytes, std::string& error,
                 const WriteFaultHook& fault = {}, const KeepCheck& worthKeeping = {});

}  // namespace pk::savefile
