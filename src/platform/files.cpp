// DOS files on the Linux file system.
//
// A DOS name is a plain file name with an optional drive prefix: "MOVE.DAT"
// or "A:MOVE.DAT". C: (or no prefix) is the books directory; A: and B: are
// the directories standing for the diskette drives. Names holding a path
// ('/', '\', "." or "..") are refused with code 3, so nothing outside those
// directories can be reached.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/dos_results.h"

namespace {

int gIOResult = 0;
std::string gBooks;
std::string gDriveA;
std::string gDriveB;

// Fault injection.
constexpr int kStepKinds = 6;
int gCounted[kStepKinds] = {};
FileStep gFaultStep = FileStep::Any;
int gFaultAt = 0;  // 0 = off
int gFaultCode = 0;
int64_t gFreeOverride[3] = {-1, -1, -1};  // drives A:, B:, C:

FileStepObserver gObserver = nullptr;

// Counts a step; true (with the pending result set) when it is to fail.
bool Step(FileStep kind, std::string_view dosName, bool writing) {
  if (gObserver) gObserver(kind, dosName, writing);
  ++gCounted[static_cast<int>(kind)];
  ++gCounted[static_cast<int>(FileStep::Any)];
  if (gFaultAt == 0) return false;
  if (gFaultStep != FileStep::Any && gFaultStep != kind) return false;
  if (gCounted[static_cast<int>(gFaultStep)] != gFaultAt) return false;
  gFaultAt = 0;
  SetIOResult(gFaultCode);
  return true;
}

void Fail(int code) { SetIOResult(code); }
void FailErrno(bool writing) { SetIOResult(DosErrorOf(errno, writing)); }

bool EqualNoCase(const std::string& a, const char* b) {
  size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

struct Resolved {
  int code = 0;           // 0 or the DOS error that stops the operation
  std::string dir;        // directory of the drive
  std::string path;       // the file's path (exact name or its case-insensitive match)
  bool exists = false;
};

// Splits a DOS name into drive directory and file name and finds the file.
Resolved Resolve(std::string_view dosName) {
  Resolved r;
  std::string name(dosName);
  char drive = 'C';
  if (name.size() >= 2 && name[1] == ':') {
    drive = name[0];
    if (drive >= 'a' && drive <= 'z') drive = static_cast<char>(drive - 32);
    name = name.substr(2);
  }
  if (drive == 'A') r.dir = gDriveA;
  else if (drive == 'B') r.dir = gDriveB;
  else if (drive == 'C') r.dir = gBooks.empty() ? "." : gBooks;
  else {
    r.code = kBadDrive;
    return r;
  }
  if (drive != 'C' && !IsDirectory(r.dir)) {
    r.code = r.dir.empty() ? kBadDrive : kNotReady;
    return r;
  }
  if (name.empty()) {
    r.code = kNoSuchFile;
    return r;
  }
  if (name.find_first_of("/\\") != std::string::npos || name == "." || name == ".." ||
      name.find('\0') != std::string::npos) {
    r.code = kNoSuchPath;
    return r;
  }
  r.path = r.dir + "/" + name;
  struct stat st;
  if (lstat(r.path.c_str(), &st) == 0) {
    r.exists = true;
    return r;
  }
  // A file copied from a DOS disk may carry its name in another case.
  if (DIR* d = opendir(r.dir.c_str())) {
    while (dirent* e = readdir(d)) {
      if (EqualNoCase(name, e->d_name)) {
        r.path = r.dir + "/" + e->d_name;
        r.exists = true;
        break;
      }
    }
    closedir(d);
  } else if (errno == ENOENT || errno == ENOTDIR) {
    r.code = kNoSuchPath;
  }
  return r;
}

// An existing file's resolved name; false with the result set when the
// name does not resolve or no such file is there.
bool ResolveExisting(std::string_view dosName, Resolved& r) {
  r = Resolve(dosName);
  if (r.code) {
    Fail(r.code);
    return false;
  }
  if (!r.exists) {
    Fail(kNoSuchFile);
    return false;
  }
  return true;
}

std::string DirectoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

void SyncDirectory(const std::string& dir) {
  int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    fsync(fd);
    close(fd);
  }
}

uint16_t RecordSize(uint16_t size) { return size == 0 ? 1 : size; }

// Text input is read a buffer at a time, as the lines are asked for; a line
// longer than a string holds comes in parts. So a text file is never read
// further than the lines taken from it, whatever its size.
constexpr size_t kTextBufferSize = 10000;
constexpr size_t kMaxTextLine = 255;

// Reads the next buffer of a text file behind its unread bytes. False when
// nothing more came: the end of the file, a Ctrl-Z (which ends the text),
// or a read error (set as the result).
bool FillText(DosFile& f) {
  if (f.textEof || f.fd < 0) return false;
  f.textBuffer.erase(0, f.textPos);
  f.textPos = 0;
  char buf[kTextBufferSize];
  ssize_t k;
  do k = read(f.fd, buf, sizeof buf);
  while (k < 0 && errno == EINTR);
  if (k <= 0) {
    f.textEof = true;
    if (k < 0) FailErrno(false);
    return false;
  }
  size_t n = static_cast<size_t>(k);
  if (const void* z = std::memchr(buf, 0x1A, n)) {
    n = static_cast<size_t>(static_cast<const char*>(z) - buf);
    f.textEof = true;
  }
  f.textBuffer.append(buf, n);
  return n > 0;
}

bool CheckOpen(DosFile& f) {
  if (f.fd < 0) {
    Fail(f.dosName.empty() ? kNotAssigned : kNotOpen);
    return false;
  }
  return true;
}

// The code for a write refused by a descriptor opened read only.
int ReadOnlyCode(int fd) {
  struct statvfs vfs;
  if (fstatvfs(fd, &vfs) == 0 && (vfs.f_flag & ST_RDONLY)) return kWriteProtected;
  return kAccessDenied;
}

// Reads up to n bytes; returns the bytes read, or -1 with errno set.
ssize_t ReadFully(int fd, void* buffer, size_t n) {
  size_t done = 0;
  while (done < n) {
    ssize_t k = read(fd, static_cast<char*>(buffer) + done, n - done);
    if (k < 0 && errno == EINTR) continue;
    if (k < 0) return -1;
    if (k == 0) break;
    done += static_cast<size_t>(k);
  }
  return static_cast<ssize_t>(done);
}

// Writes n bytes. Returns 0 or the DOS code of the failure; a write that
// puts fewer bytes than asked (disk full) is 101.
int WriteFully(int fd, const void* buffer, size_t n) {
  size_t done = 0;
  while (done < n) {
    ssize_t k = write(fd, static_cast<const char*>(buffer) + done, n - done);
    if (k < 0 && errno == EINTR) continue;
    if (k < 0) {
      if (errno == EBADF) {
        int flags = fcntl(fd, F_GETFL);
        if (flags >= 0 && (flags & O_ACCMODE) == O_RDONLY) return ReadOnlyCode(fd);
      }
      return DosErrorOf(errno, true);
    }
    if (k == 0) return kWriteError;
    done += static_cast<size_t>(k);
  }
  return 0;
}

// Every open: never waiting (a FIFO would block the program for good) and
// never taking a terminal. Opens that can write add O_NOFOLLOW: nothing is
// ever written through a symbolic link.
constexpr int kOpenFlags = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// Only plain files are data: a descriptor of a directory, a FIFO, a device
// or a socket is closed and refused (access denied); -1 then, else the
// descriptor, back to blocking reads and writes.
int RefuseSpecial(int fd) {
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    Fail(kAccessDenied);
    return -1;
  }
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

// The code for an open that failed: a name that is a symbolic link, where
// an open that can write will not follow it, is access denied.
void FailOpen(bool writing) {
  if (errno == ELOOP) return Fail(kAccessDenied);
  FailErrno(writing);
}

// Whether an existing name is a symbolic link or a special file, which an
// open that writes refuses before it touches anything (a truncation
// included).
bool NotPlainFile(const Resolved& r) {
  struct stat st;
  return r.exists && lstat(r.path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

// Opens the file for a Reset: read-write, or read only when writing is
// not allowed. A symbolic link is opened read only (it is followed for
// reading, never for writing). -1 with the pending result set on failure.
int OpenExisting(const Resolved& r, bool readOnly) {
  if (r.code != 0) {
    Fail(r.code);
    return -1;
  }
  int fd = -1;
  if (!readOnly) {
    fd = open(r.path.c_str(), O_RDWR | O_NOFOLLOW | kOpenFlags);
    const bool link = fd < 0 && errno == ELOOP;
    if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS || link))
      fd = open(r.path.c_str(), O_RDONLY | kOpenFlags);
    if (fd < 0 && link) {  // a link that leads nowhere readable
      Fail(kAccessDenied);
      return -1;
    }
  } else {
    fd = open(r.path.c_str(), O_RDONLY | kOpenFlags);
  }
  if (fd < 0) {
    FailErrno(false);
    return -1;
  }
  return RefuseSpecial(fd);
}

// Creates or truncates. -1 with the pending result set on failure.
int OpenCreate(const Resolved& r, int accessFlags, bool& created) {
  if (r.code != 0) {
    Fail(r.code);
    return -1;
  }
  if (NotPlainFile(r)) {
    Fail(kAccessDenied);
    return -1;
  }
  created = !r.exists;
  int fd = open(r.path.c_str(), accessFlags | O_CREAT | O_TRUNC | O_NOFOLLOW | kOpenFlags, 0644);
  if (fd < 0) {
    FailOpen(true);
    return -1;
  }
  return RefuseSpecial(fd);
}

void ResetFileState(DosFile& f) {
  f.written = false;
  f.created = false;
  f.textOutput = false;
  f.textBuffer.clear();
  f.textEof = false;
  f.textPos = 0;
}

// Closes a file that is being reopened, without touching the result.
void CloseQuietly(DosFile& f) {
  if (f.fd >= 0) {
    if (f.written) fsync(f.fd);
    close(f.fd);
    if (f.created) SyncDirectory(DirectoryOf(ResolveDosPath(f.dosName)));
    f.fd = -1;
  }
}

// What every open does first: the file closed if it is open, its state
// cleared, its kind and record size set (a text file passes 1), and the open
// counted as a step. False when the open goes no further: no name was
// assigned, or the step failed.
bool BeginOpen(DosFile& f, bool text, uint16_t recordSize, bool writing) {
  CloseQuietly(f);
  ResetFileState(f);
  f.isText = text;
  f.recordSize = RecordSize(recordSize);
  if (f.dosName.empty()) {
    Fail(kNotAssigned);
    return false;
  }
  return !Step(FileStep::Open, f.dosName, writing);
}

// A position or size in bytes counted in the file's records (bytes for a
// text file), at most INT32_MAX.
int32_t InRecords(const DosFile& f, off_t bytes) {
  const off_t n = bytes / (f.isText ? 1 : f.recordSize);
  return n > INT32_MAX ? INT32_MAX : static_cast<int32_t>(n);
}

bool DaysValid(int year, int month, int day) {
  if (year < 1980 || year > 2107 || month < 1 || month > 12 || day < 1) return false;
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int last = kDays[month - 1];
  if (month == 2 && year % 4 == 0 && (year % 100 != 0 || year % 400 == 0)) last = 29;
  return day <= last;
}

std::string RealPath(const std::string& path) {
  if (path.empty()) return {};
  char* p = realpath(path.c_str(), nullptr);
  if (!p) return {};
  std::string out(p);
  std::free(p);
  return out;
}

bool Inside(const std::string& path, const std::string& dir) {
  if (dir.empty() || path.empty()) return false;
  return path == dir || (path.size() > dir.size() && path.compare(0, dir.size(), dir) == 0 &&
                         (dir.back() == '/' || path[dir.size()] == '/'));
}

}  // namespace

int DosErrorOf(int linuxErrno, bool writing) {
  switch (linuxErrno) {
    case 0: return 0;
    case ENOENT: return kNoSuchFile;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return kNoSuchPath;
    case EMFILE:
    case ENFILE: return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EEXIST:
    case ETXTBSY: return kAccessDenied;
    case EBADF: return kBadHandle;
    case EROFS: return kWriteProtected;
    case ENXIO:
    case ENODEV:
#ifdef ENOMEDIUM
    case ENOMEDIUM:
#endif
      return kNotReady;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
    case EFBIG: return kWriteError;
    case EIO:
    default: return writing ? kWriteError : kReadError;
  }
}

int IOResult() {
  int r = gIOResult;
  gIOResult = 0;
  return r;
}

void SetIOResult(int code) {
  if (code != 0) gIOResult = code;
}

void Assign(DosFile& f, std::string_view dosName) {
  if (f.fd >= 0) CloseQuietly(f);
  f = DosFile{};
  f.dosName = std::string(dosName);
}

void Reset(DosFile& f, uint16_t recordSize) {
  if (!BeginOpen(f, false, recordSize, false)) return;
  Resolved r;
  if (!ResolveExisting(f.dosName, r)) return;
  f.fd = OpenExisting(r, false);
}

void Rewrite(DosFile& f, uint16_t recordSize) {
  if (!BeginOpen(f, false, recordSize, true)) return;
  Resolved r = Resolve(f.dosName);
  bool created = false;
  f.fd = OpenCreate(r, O_RDWR, created);
  if (f.fd >= 0) {
    f.written = true;
    f.created = created;
  }
}

void Close(DosFile& f) {
  if (!CheckOpen(f)) return;
  if (Step(FileStep::Close, f.dosName, f.written)) {
    // The handle is released all the same: a failed close leaves no file open.
    CloseQuietly(f);
    return;
  }
  int code = 0;
  if (f.written && fsync(f.fd) != 0 && errno != EINVAL && errno != EROFS)
    code = DosErrorOf(errno, true);
  if (close(f.fd) != 0 && code == 0 && errno != EINTR) code = DosErrorOf(errno, true);
  f.fd = -1;
  if (f.created) SyncDirectory(DirectoryOf(ResolveDosPath(f.dosName)));
  f.written = false;
  f.created = false;
  if (code) Fail(code);
}

void Seek(DosFile& f, int32_t record) {
  if (!CheckOpen(f)) return;
  if (Step(FileStep::Seek, f.dosName, false)) return;
  if (record < 0) return Fail(kReadError);
  off_t at = static_cast<off_t>(record) * f.recordSize;
  if (lseek(f.fd, at, SEEK_SET) < 0) FailErrno(false);
}

int32_t FileSize(DosFile& f) {
  if (!CheckOpen(f)) return 0;
  struct stat st;
  if (fstat(f.fd, &st) != 0) {
    FailErrno(false);
    return 0;
  }
  return InRecords(f, st.st_size);
}

int32_t FilePos(DosFile& f) {
  if (!CheckOpen(f)) return 0;
  off_t at = lseek(f.fd, 0, SEEK_CUR);
  if (at < 0) {
    FailErrno(false);
    return 0;
  }
  return InRecords(f, at);
}

bool Eof(DosFile& f) {
  if (f.isText) return EofText(f);
  if (!CheckOpen(f)) return true;
  struct stat st;
  off_t at = lseek(f.fd, 0, SEEK_CUR);
  if (at < 0 || fstat(f.fd, &st) != 0) {
    FailErrno(false);
    return true;
  }
  return at + f.recordSize > st.st_size;
}

void ReadRecords(DosFile& f, void* buffer, uint16_t count) {
  if (!CheckOpen(f)) return;
  if (f.textOutput) return Fail(kNotOpenForInput);
  if (Step(FileStep::Read, f.dosName, false)) return;
  size_t want = static_cast<size_t>(count) * f.recordSize;
  ssize_t got = ReadFully(f.fd, buffer, want);
  if (got < 0) return FailErrno(false);
  if (static_cast<size_t>(got) < want) {
    // Past the end: the position stays after the whole records read.
    size_t whole = static_cast<size_t>(got) / f.recordSize * f.recordSize;
    lseek(f.fd, static_cast<off_t>(whole) - got, SEEK_CUR);
    Fail(kReadError);
  }
}

void WriteRecords(DosFile& f, const void* buffer, uint16_t count) {
  if (!CheckOpen(f)) return;
  if (f.isText && !f.textOutput) return Fail(kNotOpenForOutput);
  if (Step(FileStep::Write, f.dosName, true)) return;
  f.written = true;
  int code = WriteFully(f.fd, buffer, static_cast<size_t>(count) * f.recordSize);
  if (code) Fail(code);
}

void BlockRead(DosFile& f, void* buffer, uint16_t count, uint16_t* done) {
  if (done) *done = 0;
  if (!CheckOpen(f)) return;
  if (f.textOutput) return Fail(kNotOpenForInput);
  if (Step(FileStep::Read, f.dosName, false)) return;
  size_t want = static_cast<size_t>(count) * f.recordSize;
  ssize_t got = ReadFully(f.fd, buffer, want);
  if (got < 0) return FailErrno(false);
  size_t records = static_cast<size_t>(got) / f.recordSize;
  if (static_cast<size_t>(got) != records * f.recordSize)
    lseek(f.fd, static_cast<off_t>(records * f.recordSize) - got, SEEK_CUR);
  if (done) *done = static_cast<uint16_t>(records);
  else if (records < count) Fail(kReadError);
}

void BlockWrite(DosFile& f, const void* buffer, uint16_t count, uint16_t* done) {
  if (done) *done = 0;
  if (!CheckOpen(f)) return;
  if (f.isText && !f.textOutput) return Fail(kNotOpenForOutput);
  if (Step(FileStep::Write, f.dosName, true)) return;
  f.written = true;
  size_t want = static_cast<size_t>(count) * f.recordSize;
  size_t put = 0;
  int code = 0;
  while (put < want) {
    ssize_t k = write(f.fd, static_cast<const char*>(buffer) + put, want - put);
    if (k < 0 && errno == EINTR) continue;
    if (k < 0) {
      code = errno == EBADF ? ReadOnlyCode(f.fd) : DosErrorOf(errno, true);
      if (errno == ENOSPC) code = done ? 0 : kWriteError;  // a short count tells
      break;
    }
    if (k == 0) break;
    put += static_cast<size_t>(k);
  }
  if (done) *done = static_cast<uint16_t>(put / f.recordSize);
  if (code) Fail(code);
  else if (!done && put < want) Fail(kWriteError);
}

void Truncate(DosFile& f) {
  if (!CheckOpen(f)) return;
  if (Step(FileStep::Write, f.dosName, true)) return;
  off_t at = lseek(f.fd, 0, SEEK_CUR);
  f.written = true;
  if (at < 0 || ftruncate(f.fd, at) != 0) {
    if (errno == EINVAL || errno == EBADF) return Fail(ReadOnlyCode(f.fd));
    FailErrno(true);
  }
}

void Erase(DosFile& f) {
  if (f.dosName.empty()) return Fail(kNotAssigned);
  if (Step(FileStep::Open, f.dosName, true)) return;
  Resolved r;
  if (!ResolveExisting(f.dosName, r)) return;
  if (unlink(r.path.c_str()) != 0) return FailErrno(true);
  SyncDirectory(r.dir);
}

void Rename(DosFile& f, std::string_view newDosName) {
  if (f.dosName.empty()) return Fail(kNotAssigned);
  if (Step(FileStep::Open, f.dosName, true)) return;
  Resolved from = Resolve(f.dosName);
  Resolved to = Resolve(newDosName);
  if (from.code) return Fail(from.code);
  if (to.code) return Fail(to.code);
  if (!from.exists) return Fail(kNoSuchFile);
  if (NotPlainFile(from) || NotPlainFile(to)) return Fail(kAccessDenied);
  if (RealPath(from.dir) != RealPath(to.dir)) return Fail(kNotSameDevice);
  if (to.exists && RealPath(to.path) != RealPath(from.path)) return Fail(kAccessDenied);
  if (rename(from.path.c_str(), to.path.c_str()) != 0) return FailErrno(true);
  SyncDirectory(from.dir);
  f.dosName = std::string(newDosName);
}

// ---- text files ----

void ResetText(DosFile& f) {
  if (!BeginOpen(f, true, 1, false)) return;
  Resolved r;
  if (!ResolveExisting(f.dosName, r)) return;
  // Read as the lines are asked for, a buffer at a time.
  f.fd = OpenExisting(r, true);
}

void RewriteText(DosFile& f) {
  if (!BeginOpen(f, true, 1, true)) return;
  Resolved r = Resolve(f.dosName);
  bool created = false;
  f.fd = OpenCreate(r, O_WRONLY, created);
  if (f.fd >= 0) {
    f.textOutput = true;
    f.written = true;
    f.created = created;
  }
}

void AppendText(DosFile& f) {
  if (!BeginOpen(f, true, 1, true)) return;
  Resolved r;
  if (!ResolveExisting(f.dosName, r)) return;
  if (NotPlainFile(r)) return Fail(kAccessDenied);
  int fd = open(r.path.c_str(), O_RDWR | O_NOFOLLOW | kOpenFlags);
  if (fd < 0) return FailOpen(true);
  fd = RefuseSpecial(fd);
  if (fd < 0) return;
  // A Ctrl-Z that ends the old text is dropped, so the new lines follow it.
  off_t end = lseek(fd, 0, SEEK_END);
  if (end > 0) {
    char last = 0;
    if (pread(fd, &last, 1, end - 1) == 1 && last == '\x1A') {
      if (ftruncate(fd, end - 1) == 0) end -= 1;
    }
  }
  lseek(fd, 0, SEEK_END);
  f.fd = fd;
  f.textOutput = true;
}

bool ReadLine(DosFile& f, std::string& line) {
  line.clear();
  if (!CheckOpen(f)) return false;
  if (!f.isText || f.textOutput) {
    Fail(kNotOpenForInput);
    return false;
  }
  if (Step(FileStep::Read, f.dosName, false)) return false;
  const std::string& b = f.textBuffer;
  for (;;) {
    const size_t end = b.find_first_of("\r\n", f.textPos);
    if (end != std::string::npos && end - f.textPos <= kMaxTextLine) {
      line = b.substr(f.textPos, end - f.textPos);
      f.textPos = end + 1;
      if (b[end] == '\r') {  // CR LF is one line end, even across buffers
        if (f.textPos >= b.size()) FillText(f);
        if (f.textPos < b.size() && b[f.textPos] == '\n') ++f.textPos;
      }
      return true;
    }
    if (b.size() - f.textPos > kMaxTextLine) {  // a longer line comes in parts
      line = b.substr(f.textPos, kMaxTextLine);
      f.textPos += kMaxTextLine;
      return true;
    }
    if (!FillText(f)) break;
  }
  if (f.textPos >= b.size()) return false;
  line = b.substr(f.textPos);  // the last line, without its end
  f.textPos = b.size();
  return true;
}

bool EofText(DosFile& f) {
  if (!CheckOpen(f)) return true;
  if (f.textOutput) return true;
  while (f.textPos >= f.textBuffer.size())
    if (!FillText(f)) return true;
  return false;
}

void WriteText(DosFile& f, std::string_view bytes) {
  if (!CheckOpen(f)) return;
  if (!f.textOutput) return Fail(kNotOpenForOutput);
  if (Step(FileStep::Write, f.dosName, true)) return;
  f.written = true;
  int code = WriteFully(f.fd, bytes.data(), bytes.size());
  if (code) Fail(code);
}

void WriteTextLine(DosFile& f, std::string_view bytes) {
  std::string line(bytes);
  line += "\r\n";
  WriteText(f, line);
}

// ---- stamps, drives ----

bool GetFileStamp(std::string_view dosName, uint16_t& year, uint8_t& month, uint8_t& day) {
  if (Step(FileStep::Open, dosName, false)) return false;
  Resolved r;
  if (!ResolveExisting(dosName, r)) return false;
  struct stat st;
  if (stat(r.path.c_str(), &st) != 0) {
    FailErrno(false);
    return false;
  }
  std::tm local{};
  time_t t = st.st_mtime;
  localtime_r(&t, &local);
  year = static_cast<uint16_t>(local.tm_year + 1900);
  month = static_cast<uint8_t>(local.tm_mon + 1);
  day = static_cast<uint8_t>(local.tm_mday);
  return true;
}

bool SetFileStamp(std::string_view dosName, uint16_t year, uint8_t month, uint8_t day) {
  if (Step(FileStep::Write, dosName, true)) return false;
  if (!DaysValid(year, month, day)) {
    Fail(kAccessDenied);
    return false;
  }
  Resolved r;
  if (!ResolveExisting(dosName, r)) return false;
  if (NotPlainFile(r)) {  // never through a link
    Fail(kAccessDenied);
    return false;
  }
  // Noon of that day, local time: clear of any daylight-saving edge.
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = 12;
  local.tm_isdst = -1;
  time_t t = mktime(&local);
  timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = t;
  times[1].tv_nsec = 0;
  if (utimensat(AT_FDCWD, r.path.c_str(), times, 0) != 0) {
    FailErrno(true);
    return false;
  }
  return true;
}

int64_t DiskFree(uint8_t drive) {
  char letter = drive == 0 ? CurrentDrive() : static_cast<char>('A' + drive - 1);
  std::string dir;
  if (letter == 'A') dir = gDriveA;
  else if (letter == 'B') dir = gDriveB;
  else if (letter == 'C') dir = gBooks.empty() ? "." : gBooks;
  else return -1;
  if (!IsDirectory(dir)) return -1;
  if (gFreeOverride[letter - 'A'] >= 0) return gFreeOverride[letter - 'A'];
  struct statvfs vfs;
  if (statvfs(dir.c_str(), &vfs) != 0) return -1;
  int64_t bytes = static_cast<int64_t>(vfs.f_bavail) * static_cast<int64_t>(vfs.f_frsize);
  // DOS reports free space in a signed 32-bit number.
  return bytes > INT32_MAX ? INT32_MAX : bytes;
}

char CurrentDrive() {
  std::string books = RealPath(gBooks.empty() ? "." : gBooks);
  if (Inside(books, RealPath(gDriveA))) return 'A';
  if (Inside(books, RealPath(gDriveB))) return 'B';
  return 'C';
}

std::string ResolveDosPath(std::string_view dosName) {
  Resolved r = Resolve(dosName);
  return r.code == 0 || r.code == kNotReady ? r.path : std::string();
}

// ---- configuration ----

void SetBooksDirectory(const std::string& dir) { gBooks = dir; }
const std::string& BooksDirectory() { return gBooks; }

void SetDriveDirectory(char drive, const std::string& dir) {
  if (drive == 'A' || drive == 'a') gDriveA = dir;
  if (drive == 'B' || drive == 'b') gDriveB = dir;
}

std::string DriveDirectory(char drive) {
  if (drive == 'A' || drive == 'a') return gDriveA;
  if (drive == 'B' || drive == 'b') return gDriveB;
  if (drive == 'C' || drive == 'c') return gBooks;
  return {};
}

// ---- fault injection ----

void InjectFileFault(FileStep step, int n, int code) {
  ResetFileSteps();
  gFaultStep = step;
  gFaultAt = n > 0 ? n : 0;
  gFaultCode = code;
}

void InjectDiskFree(char drive, int64_t bytes) {
  if (drive >= 'a' && drive <= 'z') drive = static_cast<char>(drive - 32);
  if (drive < 'A' || drive > 'C') return;
  gFreeOverride[drive - 'A'] = bytes < 0 ? -1 : bytes;
}

int FileStepsCounted(FileStep step) { return gCounted[static_cast<int>(step)]; }

void ResetFileSteps() {
  for (int& c : gCounted) c = 0;
}

void SetFileStepObserver(FileStepObserver observer) { gObserver = observer; }

void ResetFiles() {
  gIOResult = 0;
  gObserver = nullptr;
  gFaultAt = 0;
  gFaultCode = 0;
  gFaultStep = FileStep::Any;
  for (int64_t& f : gFreeOverride) f = -1;
  ResetFileSteps();
}
