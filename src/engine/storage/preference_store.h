// PreferenceStore: the game's persistent integers and strings under string keys, kept in one file.
// Sets go to memory; the file is replaced atomically on Save(), on pause/quit and about a second after
// unsaved changes (Tick). Opening never fails: a damaged file falls back to the backup, then to defaults.
// Main thread only. Standard library and POSIX file calls only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/storage/preference_value.h"

namespace Quillmoor {

enum class PreferenceOpenOutcome {
  Loaded,               // the file was read as written
  RecoveredFromBackup,  // the file was missing or damaged; the previous good copy was used
  StartedFresh,         // nothing usable (first run, or file and backup both damaged): defaults
};

struct PreferenceOpenReport {
  PreferenceOpenOutcome outcome = PreferenceOpenOutcome::StartedFresh;
  std::string message;  // one line naming the files and the reason, for the app to print
};

struct PreferenceSaveResult {
  bool ok = true;
  std::string error;  // one line naming the file, set when !ok
  explicit operator bool() const { return ok; }
};

// Called on every Set, after the value is stored, with the stored value (valid during the call only).
using PreferenceWriteObserver = std::function<void(std::string_view key, const PreferenceValue& value)>;

class PreferenceStore {
 public:
  // Real seconds of unsaved changes before Tick saves by itself.
  static constexpr double kAutosaveDelaySeconds = 1.0;

  // A store holds values in memory only until Open gives it a file.
  PreferenceStore() = default;
  ~PreferenceStore();
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  // Loads `filePath`, replacing what the store held. Beside it live `<file>.bak` (the previous good
  // file), `<file>.tmp` while saving, and `<file>.corrupt-<n>` / `<file>.bak.corrupt-<n>` for damaged
  // files moved aside. The folder must exist; the store does not create it.
  PreferenceOpenReport Open(const std::string& filePath);

  // Reads give `defaultValue` when the key is absent or holds the other type.
  std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
  bool HasKey(std::string_view key) const;  // of either type

  // Sets store in memory (a key may change type) and call the write observer.
  void SetInt(std::string_view key, std::int32_t value);
  void SetString(std::string_view key, std::string_view value);
  void DeleteKey(std::string_view key);  // not reported to the observer

  // Writes the file now if anything is unsaved. Without an opened file it reports failure.
  PreferenceSaveResult Save();

  // Once per frame with the real seconds since the previous call; saves once changes have waited
  // kAutosaveDelaySeconds (counted from the first unsaved change). Does nothing while all is saved.
  void Tick(double realSeconds);
  void OnAppPause(bool paused);  // saves when going to the background
  void OnQuit();                 // saves

  bool HasUnsavedChanges() const { return dirty_; }
  // Empty after a good save; the reason of the last failed save otherwise (autosaves included).
  const std::string& LastSaveError() const { return lastSaveError_; }
  // Saves that failed since the store was made (each retry counts).
  std::uint64_t FailedSaveCount() const { return failedSaves_; }
  const std::string& FilePath() const { return path_; }
  const PreferenceMap& Values() const { return values_; }

  void SetWriteObserver(PreferenceWriteObserver observer) { observer_ = std::move(observer); }
  // Called after each save that wrote the file (the browser copies the folder to lasting storage).
  void SetSaveObserver(std::function<void()> observer) { saveObserver_ = std::move(observer); }

  // The store the app installed for game code, which reaches it statically. Instance() asserts that
  // one is installed; a store clears the registration when destroyed.
  static void SetInstance(PreferenceStore* store);
  static bool HasInstance();
  static PreferenceStore& Instance();

 private:
  void MarkDirty();
  void BackUpCurrentFile();
  void SaveIfDirty();

  PreferenceMap values_;
  PreferenceWriteObserver observer_;
  std::function<void()> saveObserver_;
  std::string path_, tempPath_, backupPath_, backupTempPath_, folder_;
  std::string lastGoodText_;  // text of the file now at path_, when mainIsGood_
  std::string saveBuffer_;
  std::string lastSaveError_;
  bool mainIsGood_ = false;  // path_ holds a good file that matches lastGoodText_
  bool hardLinksFail_ = false;
  bool dirty_ = false;
  double unsavedSeconds_ = 0;
  std::uint64_t failedSaves_ = 0;
};

}  // namespace Quillmoor
