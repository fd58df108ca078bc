// Preloaded into ombrix-strip by the fault-injection test: makes the Nth
// call of one file operation on a file under one folder fail, so every
// failure path of a conversion and a setup save can be reached on demand.
//   OMBRIX_FAULT_OP   open | read | write | fsync (syncfs too) | link | rename | close
//   OMBRIX_FAULT_NTH  which matching call fails, counted from 1 (default 1)
//   OMBRIX_FAULT_DIR  only files whose path starts with this folder count
//   OMBRIX_FAULT_LOG  when set, each matching call is appended there as a line
//   OMBRIX_FAULT_SIGNAL  when set (a number), that call does not fail: the
//                     process gets this signal just before it is made
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

template <typename F>
F Real(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

bool Under(const char* path) {
  const char* dir = std::getenv("OMBRIX_FAULT_DIR");
  return dir && path && std::strncmp(path, dir, std::strlen(dir)) == 0;
}

// The path a name relative to an open folder stands for.
std::string AtPath(int dirfd, const char* path) {
  if (!path) return {};
  if (path[0] == '/' || dirfd == AT_FDCWD) return path;
  char link[64], dir[4096];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", dirfd);
  const ssize_t n = readlink(link, dir, sizeof dir - 1);
  if (n <= 0) return path;
  return std::string(dir, static_cast<std::size_t>(n)) + '/' + path;
}

bool UnderAt(int dirfd, const char* path) { return Under(AtPath(dirfd, path).c_str()); }

bool FdUnder(int fd) {
  char link[64], path[4096];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = readlink(link, path, sizeof path - 1);
  if (n <= 0) return false;
  path[n] = '\0';
  return Under(path);
}

// True when this call is the one to fail; sets errno for it.
bool Fail(const char* op, bool matches, int error = EIO) {
  const char* want = std::getenv("OMBRIX_FAULT_OP");
  if (!matches || !want || std::strcmp(want, op) != 0) return false;
  static int seen = 0;
  const char* nth = std::getenv("OMBRIX_FAULT_NTH");
  const bool now = ++seen == (nth ? std::atoi(nth) : 1);
  if (const char* log = std::getenv("OMBRIX_FAULT_LOG")) {
    if (FILE* f = std::fopen(log, "a")) {
      std::fprintf(f, "%s %d%s\n", op, seen, now ? " failed" : "");
      std::fclose(f);
    }
  }
  if (now && std::getenv("OMBRIX_FAULT_SIGNAL")) {
    // Sent to the process, as kill(1) would; whichever thread takes it, this
    // one waits here so that the signal, not the rest of the run, decides
    // how the run ends.
    kill(getpid(), std::atoi(std::getenv("OMBRIX_FAULT_SIGNAL")));
    for (int i = 0; i < 200; ++i) {
      const timespec tick{0, 10'000'000};
      nanosleep(&tick, nullptr);
    }
    return false;
  }
  if (now) errno = error;
  return now;
}

int OpenWith(const char* name, int dirfd, const char* path, int flags, mode_t mode) {
  if (Fail("open", UnderAt(dirfd, path))) return -1;
  if (dirfd == AT_FDCWD && std::strcmp(name, "open") == 0)
    return Real<int (*)(const char*, int, ...)>(name)(path, flags, mode);
  return Real<int (*)(int, const char*, int, ...)>(name)(dirfd, path, flags, mode);
}

mode_t ModeArg(int flags, va_list args) {
  return (flags & (O_CREAT | O_TMPFILE)) ? static_cast<mode_t>(va_arg(args, int)) : 0;
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeArg(flags, args);
  va_end(args);
  return OpenWith("open", AT_FDCWD, path, flags, mode);
}
int open64(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeArg(flags, args);
  va_end(args);
  return OpenWith("open64", AT_FDCWD, path, flags, mode);
}
int openat(int dirfd, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeArg(flags, args);
  va_end(args);
  return OpenWith("openat", dirfd, path, flags, mode);
}
ssize_t read(int fd, void* buf, size_t n) {
  if (Fail("read", FdUnder(fd))) return -1;
  return Real<ssize_t (*)(int, void*, size_t)>("read")(fd, buf, n);
}
ssize_t write(int fd, const void* buf, size_t n) {
  if (Fail("write", FdUnder(fd), ENOSPC)) return -1;
  return Real<ssize_t (*)(int, const void*, size_t)>("write")(fd, buf, n);
}
int fsync(int fd) {
  if (Fail("fsync", FdUnder(fd))) return -1;
  return Real<int (*)(int)>("fsync")(fd);
}
int fdatasync(int fd) {
  if (Fail("fsync", FdUnder(fd))) return -1;
  return Real<int (*)(int)>("fdatasync")(fd);
}
int syncfs(int fd) {
  if (Fail("fsync", FdUnder(fd))) return -1;
  return Real<int (*)(int)>("syncfs")(fd);
}
int close(int fd) {
  if (Fail("close", FdUnder(fd))) {
    Real<int (*)(int)>("close")(fd);  // the descriptor is gone either way, as after a real EIO
    errno = EIO;
    return -1;
  }
  return Real<int (*)(int)>("close")(fd);
}
int link(const char* from, const char* to) {
  if (Fail("link", Under(from) || Under(to))) return -1;
  return Real<int (*)(const char*, const char*)>("link")(from, to);
}
int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) {
  if (Fail("link", UnderAt(fromDir, from) || UnderAt(toDir, to))) return -1;
  return Real<int (*)(int, const char*, int, const char*, int)>("linkat")(fromDir, from, toDir, to, flags);
}
int rename(const char* from, const char* to) {
  if (Fail("rename", Under(from) || Under(to))) return -1;
  return Real<int (*)(const char*, const char*)>("rename")(from, to);
}
int renameat(int fromDir, const char* from, int toDir, const char* to) {
  if (Fail("rename", UnderAt(fromDir, from) || UnderAt(toDir, to))) return -1;
  return Real<int (*)(int, const char*, int, const char*)>("renameat")(fromDir, from, toDir, to);
}
int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags) {
  if (Fail("rename", UnderAt(fromDir, from) || UnderAt(toDir, to))) return -1;
  return Real<int (*)(int, const char*, int, const char*, unsigned)>("renameat2")(fromDir, from, toDir, to, flags);
}

}  // extern "C"
