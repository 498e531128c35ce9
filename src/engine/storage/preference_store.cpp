// PreferenceStore: memory map, open-time recovery (file, then backup, then defaults) and saving.
// The file format lives in preference_text.cpp, the crash-safe file calls in durable_file.cpp.
#include "engine/storage/preference_store.h"

#include <cassert>
#include <utility>

#include "engine/storage/durable_file.h"
#include "engine/storage/preference_text.h"

namespace Quillmoor {
namespace {

PreferenceStore* g_instance = nullptr;

// Past this many kept files the last name is reused: they are for inspection, not an archive.
constexpr int kMaxCorruptCopies = 99;

struct LoadAttempt {
  bool ok = false;
  bool missing = false;
  std::string text;
  std::string reason;
  PreferenceMap values;
};

LoadAttempt LoadFile(const std::string& path) {
  LoadAttempt attempt;
  FileReadResult read = ReadWholeFile(path);
  if (read.status == FileReadStatus::Missing) {
    attempt.missing = true;
    return attempt;
  }
  if (read.status == FileReadStatus::Failed) {
    attempt.reason = std::move(read.error);
    return attempt;
  }
  PreferenceParseResult parsed = ParsePreferenceText(read.text);
  if (!parsed.ok) {
    attempt.reason = std::move(parsed.error);
    return attempt;
  }
  attempt.ok = true;
  attempt.text = std::move(read.text);
  attempt.values = std::move(parsed.values);
  return attempt;
}

// Renames a damaged file out of the way and says where it went, for the open report.
std::string MoveAside(const std::string& path) {
  std::string target;
  for (int n = 1; n <= kMaxCorruptCopies; ++n) {
    target = path + ".corrupt-" + std::to_string(n);
    if (!FileExists(target)) break;
  }
  const FileResult moved = RenameFile(path, target);
  if (!moved.ok) return ", not moved aside (" + moved.error + ")";
  return ", kept as " + target;
}

std::string KeyCount(const PreferenceMap& values) {
  return std::to_string(values.size()) + (values.size() == 1 ? " key" : " keys");
}

}  // namespace

PreferenceStore::~PreferenceStore() {
  if (g_instance == this) g_instance = nullptr;
}

PreferenceOpenReport PreferenceStore::Open(const std::string& filePath) {
  path_ = filePath;
  tempPath_ = filePath + ".tmp";
  backupPath_ = filePath + ".bak";
  backupTempPath_ = filePath + ".bak.tmp";
  folder_ = FolderOf(filePath);
  values_.clear();
  lastGoodText_.clear();
  lastSaveError_.clear();
  mainIsGood_ = false;
  dirty_ = false;
  unsavedSeconds_ = 0;
  // Leftovers of a save that was interrupted; the file itself is still whole.
  RemoveFileIfPresent(tempPath_);
  RemoveFileIfPresent(backupTempPath_);

  LoadAttempt main = LoadFile(path_);
  if (main.ok) {
    values_ = std::move(main.values);
    lastGoodText_ = std::move(main.text);
    mainIsGood_ = true;
    return {PreferenceOpenOutcome::Loaded, "preferences: loaded " + KeyCount(values_) + " from " + path_};
  }
  std::string line = "preferences: ";
  if (main.missing)
    line += "no file at " + path_;
  else
    line += path_ + " unusable (" + main.reason + ")" + MoveAside(path_);

  LoadAttempt backup = LoadFile(backupPath_);
  if (backup.ok) {
    values_ = std::move(backup.values);
    // Write a healthy file again soon; the backup stays as it is until then.
    MarkDirty();
    line += "; recovered " + KeyCount(values_) + " from backup " + backupPath_;
    return {PreferenceOpenOutcome::RecoveredFromBackup, std::move(line)};
  }
  if (!backup.missing) line += "; backup " + backupPath_ + " unusable (" + backup.reason + ")" + MoveAside(backupPath_);
  line += "; starting from defaults";
  return {PreferenceOpenOutcome::StartedFresh, std::move(line)};
}

std::int32_t PreferenceStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const auto* value = std::get_if<std::int32_t>(&it->second);
  return value ? *value : defaultValue;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
  const auto it = values_.find(key);
  if (it != values_.end()) {
    if (const auto* value = std::get_if<std::string>(&it->second)) return *value;
  }
  return std::string(defaultValue);
}

bool PreferenceStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void PreferenceStore::SetInt(std::string_view key, std::int32_t value) {
  auto it = values_.find(key);
  if (it == values_.end()) {
    it = values_.emplace(std::string(key), value).first;
    MarkDirty();
  } else if (const auto* old = std::get_if<std::int32_t>(&it->second); !old || *old != value) {
    it->second = value;
    MarkDirty();
  }
  if (observer_) observer_(it->first, it->second);
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
  auto it = values_.find(key);
  if (it == values_.end()) {
    it = values_.emplace(std::string(key), std::string(value)).first;
    MarkDirty();
  } else if (auto* old = std::get_if<std::string>(&it->second)) {
    if (*old != value) {
      old->assign(value);  // keeps the old capacity
      MarkDirty();
    }
  } else {
    it->second = std::string(value);
    MarkDirty();
  }
  if (observer_) observer_(it->first, it->second);
}

void PreferenceStore::DeleteKey(std::string_view key) {
  const auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  MarkDirty();
}

void PreferenceStore::MarkDirty() {
  if (!dirty_) unsavedSeconds_ = 0;
  dirty_ = true;
}

void PreferenceStore::BackUpCurrentFile() {
  if (!hardLinksFail_) {
    if (LinkFileOver(path_, backupPath_, backupTempPath_).ok) return;
    hardLinksFail_ = true;  // e.g. the browser's file system: copy from now on
  }
  // A failed backup must not stop the save itself; the next save tries again.
  ReplaceFileAtomically(backupPath_, backupTempPath_, folder_, lastGoodText_);
}

PreferenceSaveResult PreferenceStore::Save() {
  if (path_.empty()) {
    lastSaveError_ = "preferences: no file opened";
    ++failedSaves_;
    return {false, lastSaveError_};
  }
  if (!dirty_ && mainIsGood_) return {};
  WritePreferenceText(values_, saveBuffer_);
  if (mainIsGood_ && saveBuffer_ == lastGoodText_) {
    dirty_ = false;  // changed and changed back: the file already says this
    return {};
  }
  if (mainIsGood_) BackUpCurrentFile();
  const FileResult written = ReplaceFileAtomically(path_, tempPath_, folder_, saveBuffer_);
  if (!written.ok) {
    // Unknown whether the rename happened, so the file no longer counts as the backup's source.
    mainIsGood_ = false;
    unsavedSeconds_ = 0;
    lastSaveError_ = written.error;
    ++failedSaves_;
    return {false, written.error};
  }
  lastGoodText_.swap(saveBuffer_);
  mainIsGood_ = true;
  dirty_ = false;
  unsavedSeconds_ = 0;
  lastSaveError_.clear();
  if (saveObserver_) saveObserver_();
  return {};
}

void PreferenceStore::SaveIfDirty() {
  if (dirty_ && !path_.empty()) Save();
}

void PreferenceStore::Tick(double realSeconds) {
  if (!dirty_ || path_.empty()) return;
  unsavedSeconds_ += realSeconds;
  // The small margin lets 60 frames of 1/60 s count as one second despite rounding.
  if (unsavedSeconds_ >= kAutosaveDelaySeconds - 1e-9) Save();
}

void PreferenceStore::OnAppPause(bool paused) {
  if (paused) SaveIfDirty();
}

void PreferenceStore::OnQuit() { SaveIfDirty(); }

void PreferenceStore::SetInstance(PreferenceStore* store) { g_instance = store; }

bool PreferenceStore::HasInstance() { return g_instance != nullptr; }

PreferenceStore& PreferenceStore::Instance() {
  assert(g_instance && "PreferenceStore::Instance() before the app installed a store");
  return *g_instance;
}

}  // namespace Quillmoor
