#include "game/save/SaveFile.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/storage/Storage.hpp"

namespace pk::savefile {

namespace {

std::string Errno(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

std::string FolderOf(const std::string& path) {
    std::filesystem::path p(path);
    auto parent = p.parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Writes `bytes` to a new file at `path` and flushes it to the disk.
bool WriteFlushed(const std::string& path, std::span<const std::uint8_t> bytes,
                  std::string& error) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = Errno("cannot create " + path);
        return false;
    }
    bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    if (!ok) error = Errno("cannot write " + path);
    if (::close(fd) != 0 && ok) {
        error = Errno("cannot close " + path);
        ok = false;
    }
    return ok;
}

// The file about to be replaced, under the backup's temporary name: a hard link when the file
// system has them (no copy), else a flushed copy.
bool StageBackup(const std::string& path, const std::string& staged, std::string& error) {
    ::unlink(staged.c_str());  // left by a save that was cut short
    if (::link(path.c_str(), staged.c_str()) == 0) return true;
    std::vector<std::uint8_t> bytes;
    std::string why;
    if (ReadWholeFile(path, bytes, why) != ReadStatus::Ok) {
        error = "could not keep the backup: " + why;
        return false;
    }
    if (!WriteFlushed(staged, bytes, why)) {
        error = "could not keep the backup: " + why;
        ::unlink(staged.c_str());
        return false;
    }
    return true;
}

}  // namespace

std::string TempPathFor(const std::string& path) {
    return path + ".tmp";
}
std::string BackupPathFor(const std::string& path) {
    return path + ".bak";
}
std::string StagedBackupPathFor(const std::string& path) {
    return BackupPathFor(path) + ".tmp";
}

ReadStatus ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& out,
                         std::string& error) {
    // Non-blocking, so that opening a named pipe or a device returns at once and is turned down
    // below instead of waiting for a writer; reads of a regular file never block anyway.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT) return ReadStatus::NoFile;
        error = Errno("cannot open " + path);
        return ReadStatus::Failed;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = path + " is not a regular file";
        ::close(fd);
        return ReadStatus::Failed;
    }
    if (static_cast<std::uint64_t>(st.st_size) > kMaxFileBytes) {
        error = path + " is " + std::to_string(st.st_size) + " bytes, far more than a save";
        ::close(fd);
        return ReadStatus::Failed;
    }
    out.assign(static_cast<std::size_t>(st.st_size), 0);
    std::size_t done = 0;
    while (done < out.size()) {
        ssize_t n = ::read(fd, out.data() + done, out.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    bool failed = done != out.size();
    if (failed) error = Errno("cannot read " + path);
    ::close(fd);
    if (failed) {
        out.clear();
        return ReadStatus::Failed;
    }
    return ReadStatus::Ok;
}

bool ReplaceFile(const std::string& path, std::span<const std::uint8_t> bytes, std::string& error,
                 const WriteFaultHook& fault, const KeepCheck& worthKeeping) {
    const std::string temp = TempPathFor(path);
    auto step = [&](WriteStep s) { return fault ? fault(s) : FaultAction::Continue; };
    int fd = -1;
    auto fail = [&](std::string why) {
        error = std::move(why);
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        return false;
    };

    FaultAction a = step(WriteStep::OpenTemp);
    if (a == FaultAction::Crash) return false;
    if (a == FaultAction::Fail) return fail("cannot create " + temp + ": injected fault");
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail(Errno("cannot create " + temp));

    a = step(WriteStep::WriteTemp);
    if (a == FaultAction::Crash) {
        // Half the bytes reached the disk before the power went.
        WriteAll(fd, bytes.first(bytes.size() / 2));
        ::close(fd);
        return false;
    }
    if (a == FaultAction::Fail) return fail("cannot write " + temp + ": injected fault");
    if (!WriteAll(fd, bytes)) return fail(Errno("cannot write " + temp));

    a = step(WriteStep::SyncTemp);
    if (a == FaultAction::Crash) {
        ::close(fd);
        return false;
    }
    if (a == FaultAction::Fail) return fail("cannot flush " + temp + ": injected fault");
    if (::fsync(fd) != 0) return fail(Errno("cannot flush " + temp));
    if (::close(fd) != 0) {
        fd = -1;
        return fail(Errno("cannot close " + temp));
    }
    fd = -1;

    // The file being replaced becomes the backup, unless it is damaged: then the backup already
    // there is the last sound save and stays. The new backup is made whole under a temporary
    // name and renamed over the old one, so at no moment is there no backup.
    std::error_code ec;
    if (std::filesystem::exists(path, ec) && (!worthKeeping || worthKeeping(path))) {
        const std::string staged = StagedBackupPathFor(path);
        a = step(WriteStep::MakeBackup);
        if (a == FaultAction::Crash) return false;
        if (a == FaultAction::Fail) return fail("cannot keep the backup: injected fault");
        std::string why;
        if (!StageBackup(path, staged, why)) return fail(why);

        a = step(WriteStep::ReplaceBackup);
        if (a == FaultAction::Crash) return false;
        if (a == FaultAction::Fail) {
            ::unlink(staged.c_str());
            return fail("cannot keep the backup: injected fault");
        }
        if (std::rename(staged.c_str(), BackupPathFor(path).c_str()) != 0) {
            why = Errno("cannot rename " + staged + " to " + BackupPathFor(path));
            ::unlink(staged.c_str());
            return fail(why);
        }
        // Renaming one link of a file over another link of the same file (a backup left
        // linked to the file by a save cut short) leaves both names in place.
        ::unlink(staged.c_str());
    }

    a = step(WriteStep::Rename);
    if (a == FaultAction::Crash) return false;
    if (a == FaultAction::Fail) return fail("cannot rename " + temp + ": injected fault");
    if (std::rename(temp.c_str(), path.c_str()) != 0)
        return fail(Errno("cannot rename " + temp + " to " + path));
    // In a browser page this copies the data folder to the browser's lasting storage.
    if (Storage::afterWrite) Storage::afterWrite(path);

    // The rename itself reaches the disk only with the folder; the new file is in place either
    // way, so a failure here is not a failed save.
    if (step(WriteStep::SyncFolder) != FaultAction::Continue) return true;
    int dir = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace pk::savefile
