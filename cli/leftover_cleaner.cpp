/*
 * Deletes leftover files from within a signal handler. Arm stores the names beforehand; RemoveNow
 * then lists the folders by system calls into a buffer on the stack and unlinks what matches: any
 * file in the private folder, which is then removed itself, and elsewhere only pending files of
 * the known final names.
 */
#include "cli/leftover_cleaner.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include "platform/pending_file.h"

namespace {

// Entries removed while a folder is listed may make the listing skip
// others: it is listed again until a pass removes nothing, a few times at most.
constexpr int kPasses = 4;

template <typename Removable>
void RemoveEntries(const std::string& folder, const Removable& removable) {
  for (int pass = 0; pass < kPasses; ++pass) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    bool removed = false;
    alignas(dirent64) char listing[4096];
    for (ssize_t size; (size = ::getdents64(fd, listing, sizeof listing)) > 0;) {
      // Entries vary in length, so each one's d_reclen leads to the next.
      for (ssize_t at = 0; at < size;) {
        const auto* entry = reinterpret_cast<const dirent64*>(listing + at);
        at += entry->d_reclen;
        // With flags 0 unlinkat removes no directories, and a failed removal does not count, so an
        // entry that cannot go causes no further pass.
        if (removable(entry->d_name) && ::unlinkat(fd, entry->d_name, 0) == 0) removed = true;
      }
    }
    ::close(fd);
    if (!removed) return;
  }
}

bool IsDotOrDotDot(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

}  // namespace

void LeftoverCleaner::Arm(std::string privateFolder, std::vector<std::string> folders,
                          std::vector<std::string> finalNames) {
  // Disarmed while the names are replaced, so a handler that interrupts the moves finds nothing to
  // do instead of half-moved strings.
  m_armed = false;
  m_privateFolder = std::move(privateFolder);
  m_folders = std::move(folders);
  m_finalNames = std::move(finalNames);
  m_armed = true;
}

void LeftoverCleaner::RemoveNow() const {
  if (!m_armed) return;
  if (!m_privateFolder.empty()) {
    RemoveEntries(m_privateFolder, [](const char* name) { return !IsDotOrDotDot(name); });
    ::rmdir(m_privateFolder.c_str());
  }
  for (const std::string& folder : m_folders) {
    RemoveEntries(folder, [this](const char* name) {
      for (const std::string& finalName : m_finalNames) {
        if (PendingFile::IsPendingNameOf(name, finalName.c_str())) return true;
      }
      return false;
    });
  }
}
