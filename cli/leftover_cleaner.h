#pragma once

#include <atomic>
#include <string>
#include <vector>

// What a conversion ended by a second stop signal must not leave behind:
// its private temporary folder, and the hidden pending files of the album
// folder and of the folders in it that take a format's files. Armed once the run has started, with every name worked out then,
// so that a signal handler can remove them without allocating.
class LeftoverCleaner {
 public:
  // privateFolder goes whole; in each of the folders, the pending files of
  // these final names (without their folder).
  void Arm(std::string privateFolder, std::vector<std::string> folders, std::vector<std::string> finalNames);
  // Async-signal-safe: only system calls on what Arm was given. Nothing
  // before Arm.
  void RemoveNow() const;

 private:
  std::string m_privateFolder;
  std::vector<std::string> m_folders;
  std::vector<std::string> m_finalNames;
  std::atomic<bool> m_armed{false};
  static_assert(std::atomic<bool>::is_always_lock_free);
};
