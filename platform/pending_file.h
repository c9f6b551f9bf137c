#pragma once

#include <string>
#include <string_view>

// A file written beside its final name and put in place only when complete.
// Create makes a new hidden file in the final name's folder, exclusively and
// never through a link; Commit renames it over the final name (a link planted
// there is replaced, never followed); a pending file that is not committed is
// removed when it goes. A reader never sees a part file under a final name.
class PendingFile {
 public:
  PendingFile() = default;
  ~PendingFile();
  PendingFile(PendingFile&& other) noexcept;
  PendingFile& operator=(PendingFile&& other) noexcept;
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  // Empty (IsOpen() false) when the folder cannot take a new file; errno says why.
  static PendingFile Create(const std::string& finalPath);

  // Whether a name in a folder is that of a pending file of finalName (a
  // name without its folder). Async-signal-safe: a process ending on a
  // signal removes what its pending files left.
  static bool IsPendingNameOf(const char* name, const char* finalName);

  bool IsOpen() const { return !m_path.empty(); }
  // Where to write until Commit. The file exists, empty, mode 0666 less umask.
  const std::string& Path() const { return m_path; }
  const std::string& FinalPath() const { return m_finalPath; }

  // Writes the whole file: these bytes and nothing else. False (errno set)
  // when they could not all be written and the file closed.
  bool Fill(std::string_view bytes) const;
  // Renames the file over the final name; false (errno set) leaves it pending.
  bool Commit();
  // Puts the file at the final name only where no file is there yet; false
  // (errno EEXIST when one is) leaves it pending.
  bool CommitWithoutReplacing();
  // Removes the file now.
  void Discard();

 private:
  std::string m_path;
  std::string m_finalPath;
};
