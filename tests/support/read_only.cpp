/*
 * Chooses the method by effective user id. Other users get chmod with 0555 or 0755 for a folder
 * and 0444 or 0644 otherwise, while root toggles FS_IMMUTABLE_FL and keeps every other inode flag.
 */
#include "support/read_only.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ombrix::test {

bool SetReadOnly(const std::string& path, bool readOnly) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return false;
  if (::geteuid() != 0) {
    const mode_t mode = S_ISDIR(st.st_mode) ? (readOnly ? 0555 : 0755) : (readOnly ? 0444 : 0644);
    return ::chmod(path.c_str(), mode) == 0;
  }
  // O_NONBLOCK keeps the open from waiting on a FIFO.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
  if (fd < 0) return false;
  int flags = 0;
  bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (ok) {
    flags = readOnly ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  ::close(fd);
  return ok;
}

}  // namespace ombrix::test
