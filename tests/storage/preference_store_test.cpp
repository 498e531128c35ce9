// Tests of PreferenceStore: types and defaults, persistence, recovery from damaged files, autosave.
// Each test works in its own temporary folder.
#include "engine/storage/preference_store.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

#include "engine/storage/preference_text.h"
#include "temp_dir.h"

namespace Quillmoor {
namespace {

// Opens in binary mode so that line endings and odd bytes come back exactly as stored. A file that
// cannot be opened gives an empty string, the same as an empty file, so callers that must tell the
// two apart use Exists.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The stream is a temporary, destroyed at the end of the statement, so the bytes are flushed and
// the file is closed before a test opens it with a store. Truncating keeps the tail of a longer
// old file from surviving behind shorter new bytes.
void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

// GoogleTest builds a new fixture object for each test, which is what gives each one its own
// folder. dir_ must stay declared before file_, because members are initialised in declaration
// order and file_ is built from dir_.
class PreferenceStoreTest : public testing::Test {
 protected:
  test::TempDir dir_;
  const std::string file_ = dir_.File("preferences.txt");

  // What a fresh start of the game would find on disk.
  PreferenceMap Reopened(PreferenceOpenOutcome expected = PreferenceOpenOutcome::Loaded) {
    // A second store sees only what reached the disk, not what the test's own store holds in
    // memory. Opening is not a pure read, though: it can move a damaged file aside or remove a
    // leftover temp file, so where this is called within a test matters.
    PreferenceStore store;
    const PreferenceOpenReport report = store.Open(file_);
    EXPECT_EQ(report.outcome, expected) << report.message;
    return store.Values();
  }
};

TEST_F(PreferenceStoreTest, ReadsGiveTheDefaultForAbsentKeysAndForTheOtherType) {
  PreferenceStore store;
  store.Open(file_);
  EXPECT_EQ(store.GetInt("QMOOR_SAVED_LEVEL", 1), 1);
  EXPECT_EQ(store.GetString("QMOOR_SAVED_USERNAME"), "");
  EXPECT_FALSE(store.HasKey("QMOOR_SAVED_LEVEL"));

  store.SetInt("number", 5);
  store.SetString("text", "5");
  // The number 5 and the text "5" are stored side by side to show that neither getter converts:
  // asking for the other type gives the default, as if the key were absent, while HasKey still
  // answers true.
  EXPECT_EQ(store.GetInt("number", -1), 5);
  EXPECT_EQ(store.GetString("number", "dflt"), "dflt");
  EXPECT_EQ(store.GetString("text", "dflt"), "5");
  EXPECT_EQ(store.GetInt("text", -1), -1);
  EXPECT_TRUE(store.HasKey("number"));
  EXPECT_TRUE(store.HasKey("text"));

  store.SetString("number", "now text");  // a set may change the type
  EXPECT_EQ(store.GetInt("number", -1), -1);
  EXPECT_EQ(store.GetString("number"), "now text");
  store.DeleteKey("number");
  EXPECT_FALSE(store.HasKey("number"));
  EXPECT_EQ(store.GetString("number", "gone"), "gone");
}

TEST_F(PreferenceStoreTest, SavedValuesComeBackWithTheirTypes) {
  // The zero byte is appended as a separate char because building a std::string from a literal
  // stops at the first zero. The text after it shows that saving does not cut the value short
  // there.
  const std::string awkward = std::string("Ana \"|\"\n\r\t\\ ✓ 🎉 \x01") + '\0' + "end";
  {
    PreferenceStore store;
    EXPECT_EQ(store.Open(file_).outcome, PreferenceOpenOutcome::StartedFresh);
    store.SetInt("QMOOR_SAVED_LEVEL", 42);
    // The smallest 32-bit value, written as a subtraction because 2147483648 does not fit an int,
    // so negating that literal would give a wider type.
    store.SetInt("QMOOR_TOTAL_COINS", -2147483647 - 1);
    store.SetString("QMOOR_SAVED_USERNAME", awkward);
    store.SetString("QMOOR_SAVED_DAY_TIME_OF_LATEST_REWARD", "2024:3:7:9:5:12");
    // The awkward text serves as a key here, so keys must survive escaping as well as values. Its
    // value is empty, which GetString could not tell from an absent key; that is why the check
    // after reopening uses HasKey.
    store.SetString(awkward, "");
    ASSERT_TRUE(store.Save()) << store.LastSaveError();
    EXPECT_FALSE(store.HasUnsavedChanges());
  }
  PreferenceStore store;
  const PreferenceOpenReport report = store.Open(file_);
  EXPECT_EQ(report.outcome, PreferenceOpenOutcome::Loaded);
  EXPECT_NE(report.message.find(file_), std::string::npos) << report.message;
  EXPECT_EQ(store.GetInt("QMOOR_SAVED_LEVEL"), 42);
  EXPECT_EQ(store.GetInt("QMOOR_TOTAL_COINS"), -2147483647 - 1);
  EXPECT_EQ(store.GetString("QMOOR_SAVED_USERNAME"), awkward);
  EXPECT_EQ(store.GetString("QMOOR_SAVED_DAY_TIME_OF_LATEST_REWARD"), "2024:3:7:9:5:12");
  EXPECT_TRUE(store.HasKey(awkward));
  EXPECT_EQ(store.GetInt("QMOOR_SAVED_USERNAME", 7), 7);
}

TEST_F(PreferenceStoreTest, FirstRunStartsFreshAndSaysSo) {
  PreferenceStore store;
  const PreferenceOpenReport report = store.Open(file_);
  EXPECT_EQ(report.outcome, PreferenceOpenOutcome::StartedFresh);
  EXPECT_NE(report.message.find("no file at " + file_), std::string::npos) << report.message;
  EXPECT_TRUE(store.Values().empty());
  EXPECT_FALSE(store.HasUnsavedChanges()) << "nothing to write until something is set";
}

// Two saves leave the newer content in the file and the older one in the backup.
class RecoveryTest : public PreferenceStoreTest {
 protected:
  const PreferenceMap older_ = {{"QMOOR_SAVED_LEVEL", 3}, {"QMOOR_SAVED_USERNAME", std::string("old")}};
  const PreferenceMap newer_ = {{"QMOOR_SAVED_LEVEL", 4}, {"QMOOR_SAVED_USERNAME", std::string("new")}};

  // The first save has no earlier file to preserve; the second one turns the first content into
  // the backup. The values must match older_ and newer_ above. A failed ASSERT here makes
  // GoogleTest skip the test body, so no recovery test runs from a wrong starting state.
  void SetUp() override {
    PreferenceStore store;
    store.Open(file_);
    store.SetInt("QMOOR_SAVED_LEVEL", 3);
    store.SetString("QMOOR_SAVED_USERNAME", "old");
    ASSERT_TRUE(store.Save());
    store.SetInt("QMOOR_SAVED_LEVEL", 4);
    store.SetString("QMOOR_SAVED_USERNAME", "new");
    ASSERT_TRUE(store.Save());
    ASSERT_EQ(ParsePreferenceText(ReadBytes(file_ + ".bak")).values, older_);
  }
};

TEST_F(RecoveryTest, DamagedFileFallsBackToTheLastGoodCopyAndIsKeptAside) {
  const std::string good = ReadBytes(file_);
  struct Damage {
    const char* name;
    std::string bytes;
  };
  std::string flipped = good;
  // Flips a single bit, for example 'a' (0x61) to 'e' (0x65). The length stays the same, so the
  // damage cannot be noticed from the size alone.
  flipped[flipped.size() / 2] ^= 0x04;
  // The order matters: the rounds share one folder, so the first entry ends up as .corrupt-1 and
  // the fourth as .corrupt-4, which the checks after the loop rely on.
  const std::vector<Damage> damages = {
      {"truncated", good.substr(0, good.size() / 2)},
      {"one byte changed", flipped},
      {"empty", ""},
      {"foreign", "\x89PNG\r\n\x1a\n garbage"},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.name);
    // Has to be written anew in each round, since the previous Open moved the bad file away. The
    // backup is left untouched by recovery, so it can serve all four rounds.
    WriteBytes(file_, d.bytes);
    PreferenceStore store;
    const PreferenceOpenReport report = store.Open(file_);
    EXPECT_EQ(report.outcome, PreferenceOpenOutcome::RecoveredFromBackup) << report.message;
    EXPECT_EQ(store.Values(), older_);
    EXPECT_NE(report.message.find(file_ + " unusable"), std::string::npos) << report.message;
    EXPECT_NE(report.message.find(file_ + ".bak"), std::string::npos) << report.message;
    // The report must stay on one line even when the damaged bytes contain line breaks, as the
    // foreign case does.
    EXPECT_EQ(report.message.find('\n'), std::string::npos);
    EXPECT_FALSE(Exists(file_)) << "the bad file is moved away";
    EXPECT_EQ(ParsePreferenceText(ReadBytes(file_ + ".bak")).values, older_) << "the backup stays as it was";
  }
  // Each bad file was kept, under its own number.
  EXPECT_EQ(ReadBytes(file_ + ".corrupt-1"), damages[0].bytes);
  EXPECT_EQ(ReadBytes(file_ + ".corrupt-4"), damages[3].bytes);
}

TEST_F(RecoveryTest, MissingFileFallsBackToTheBackup) {
  std::filesystem::remove(file_);
  EXPECT_EQ(Reopened(PreferenceOpenOutcome::RecoveredFromBackup), older_);
}

TEST_F(RecoveryTest, RecoveredStoreWritesAHealthyFileAgainSoon) {
  WriteBytes(file_, "junk");
  PreferenceStore store;
  ASSERT_EQ(store.Open(file_).outcome, PreferenceOpenOutcome::RecoveredFromBackup);
  // Recovery counts as an unsaved change, so the autosave timer runs without any Set call and one
  // second of Tick puts a whole main file back.
  EXPECT_TRUE(store.HasUnsavedChanges());
  store.Tick(1.0);
  EXPECT_EQ(Reopened(), older_);
}

TEST_F(RecoveryTest, BothBadStartsFromDefaultsAndKeepsBothAside) {
  WriteBytes(file_, "junk one");
  WriteBytes(file_ + ".bak", "junk two");
  PreferenceStore store;
  const PreferenceOpenReport report = store.Open(file_);
  // The outcome is the same as on a first run; only the message tells that damaged files were
  // found and where they went.
  EXPECT_EQ(report.outcome, PreferenceOpenOutcome::StartedFresh);
  EXPECT_TRUE(store.Values().empty());
  EXPECT_EQ(store.GetInt("QMOOR_SAVED_LEVEL", 1), 1);
  EXPECT_NE(report.message.find("starting from defaults"), std::string::npos) << report.message;
  EXPECT_NE(report.message.find(file_ + ".corrupt-1"), std::string::npos) << report.message;
  EXPECT_EQ(ReadBytes(file_ + ".corrupt-1"), "junk one");
  // Numbering goes by the full file name, so the backup's first bad copy is also number 1 and does
  // not collide with that of the main file.
  EXPECT_EQ(ReadBytes(file_ + ".bak.corrupt-1"), "junk two");

  // The game goes on and saves normally afterwards.
  store.SetInt("QMOOR_SAVED_LEVEL", 9);
  ASSERT_TRUE(store.Save()) << store.LastSaveError();
  // Comparing the whole map, not just the level, also shows that nothing from the discarded files
  // slipped back in.
  EXPECT_EQ(Reopened(), (PreferenceMap{{"QMOOR_SAVED_LEVEL", 9}}));
}

TEST_F(RecoveryTest, LeftoverTempFileOfAnInterruptedSaveIsIgnored) {
  WriteBytes(file_ + ".tmp", "half a sa");
  // This check has to come first, because it is the open inside Reopened that removes the temp
  // file.
  EXPECT_EQ(Reopened(), newer_);
  EXPECT_FALSE(Exists(file_ + ".tmp"));
}

TEST_F(PreferenceStoreTest, AutosavesAboutASecondAfterTheFirstUnsavedChange) {
  PreferenceStore store;
  store.Open(file_);
  // If these five seconds were counted, the first frame after a change would save at once and the
  // check after the loop would fail.
  store.Tick(5.0);  // idle time before a change does not count
  EXPECT_FALSE(Exists(file_));

  // A count-up writes every frame; the save still comes one second after the first write.
  int frame = 0;
  // 59 frames of 1/60 s add up to about 0.983 s, just short of the delay. The loop leaves frame at
  // 59, so the sixtieth write below stores 159 and its tick completes the second.
  for (; frame < 59; ++frame) {
    store.SetInt("QMOOR_TOTAL_COINS", 100 + frame);
    store.Tick(1.0 / 60.0);
  }
  EXPECT_FALSE(Exists(file_)) << "saved before a second had passed";
  store.SetInt("QMOOR_TOTAL_COINS", 100 + frame);
  store.Tick(1.0 / 60.0);
  EXPECT_FALSE(store.HasUnsavedChanges());
  EXPECT_EQ(Reopened(), (PreferenceMap{{"QMOOR_TOTAL_COINS", 159}}));

  // The save above reset the timer, so this change gets a full second of its own: the file still
  // holds 159 after the first half and 160 after the second.
  store.SetInt("QMOOR_TOTAL_COINS", 160);
  store.Tick(0.5);
  EXPECT_EQ(Reopened().at("QMOOR_TOTAL_COINS"), PreferenceValue(159)) << "a crash now loses at most this second";
  store.Tick(0.5);
  EXPECT_EQ(Reopened().at("QMOOR_TOTAL_COINS"), PreferenceValue(160));
}

TEST_F(PreferenceStoreTest, SavesWhenPausedOrQuitting) {
  PreferenceStore store;
  store.Open(file_);
  store.SetInt("QMOOR_SOUND", 0);
  store.OnAppPause(false);
  EXPECT_FALSE(Exists(file_)) << "resuming is not a reason to save";
  store.OnAppPause(true);
  // No Tick runs in this test, so the value can only be on disk if the pause itself wrote it
  // before returning.
  EXPECT_EQ(Reopened(), (PreferenceMap{{"QMOOR_SOUND", 0}}));

  store.SetInt("QMOOR_MUSIC", 0);
  store.OnQuit();
  EXPECT_EQ(Reopened(), (PreferenceMap{{"QMOOR_SOUND", 0}, {"QMOOR_MUSIC", 0}}));
}

TEST_F(PreferenceStoreTest, SaveFailureComesBackAsAValueAndKeepsTheValues) {
  PreferenceStore store;
  // This attempt counts as a failure too and the count survives the Open below, which is why two
  // failures are expected after the second Save.
  EXPECT_FALSE(store.Save()) << "no file opened";

  // The store does not create missing folders. Opening such a path looks like an ordinary first
  // run, and the problem shows only when saving.
  const std::string unreachable = dir_.File("no-such-folder/preferences.txt");
  EXPECT_EQ(store.Open(unreachable).outcome, PreferenceOpenOutcome::StartedFresh);
  store.SetInt("QMOOR_SAVED_LEVEL", 2);
  const PreferenceSaveResult result = store.Save();
  EXPECT_FALSE(result.ok);
  EXPECT_NE(result.error.find(unreachable), std::string::npos) << result.error;
  EXPECT_EQ(store.LastSaveError(), result.error);
  EXPECT_TRUE(store.HasUnsavedChanges());
  EXPECT_EQ(store.GetInt("QMOOR_SAVED_LEVEL"), 2);
  EXPECT_EQ(store.FailedSaveCount(), 2u);
  // Two seconds in one tick still make a single attempt, taking the count from 2 to 3.
  store.Tick(2.0);  // autosave fails quietly too, and counts as one more attempt
  EXPECT_FALSE(store.LastSaveError().empty());
  EXPECT_EQ(store.FailedSaveCount(), 3u);
  store.Tick(0.5);
  EXPECT_EQ(store.FailedSaveCount(), 3u) << "the retry waits a second";
}

TEST_F(PreferenceStoreTest, ObserverSeesEverySetWithItsStoredValue) {
  PreferenceStore store;
  store.Open(file_);
  std::vector<std::pair<std::string, PreferenceValue>> seen;
  store.SetWriteObserver([&](std::string_view key, const PreferenceValue& value) {
    // The key arrives as a view, so it is copied into a string rather than kept beyond the call.
    seen.emplace_back(std::string(key), value);
  });
  store.SetInt("QMOOR_TOTAL_COINS", 10);
  store.SetInt("QMOOR_TOTAL_COINS", 10);  // unchanged, still a write the trace should show
  store.SetString("QMOOR_SAVED_USERNAME", "Bo");
  store.DeleteKey("QMOOR_TOTAL_COINS");
  // Three entries for four calls: the repeated set is reported, the delete is not.
  const std::vector<std::pair<std::string, PreferenceValue>> expected = {
      {"QMOOR_TOTAL_COINS", 10}, {"QMOOR_TOTAL_COINS", 10}, {"QMOOR_SAVED_USERNAME", std::string("Bo")}};
  EXPECT_EQ(seen, expected);
}

// The browser copies the folder to lasting storage on this signal, so it must come after every write
// of the file and never for a save that wrote nothing or failed.
TEST_F(PreferenceStoreTest, SaveObserverHearsOfEveryWrittenFileOnly) {
  PreferenceStore store;
  store.Open(file_);
  int saves = 0;
  std::string fileAtSignal;
  store.SetSaveObserver([&] {
    ++saves;
    // Reading the file inside the callback captures its state at the moment of the signal; reading
    // it after Save returned would not prove the order.
    fileAtSignal = ReadBytes(file_);
  });
  store.SetInt("QMOOR_SAVED_LEVEL", 3);
  ASSERT_TRUE(store.Save());
  EXPECT_EQ(saves, 1);
  EXPECT_NE(fileAtSignal.find("QMOOR_SAVED_LEVEL"), std::string::npos) << "the file is complete when told";
  EXPECT_TRUE(store.Save());
  store.SetInt("QMOOR_SAVED_LEVEL", 4);
  // Whether there is something to write is judged against the saved content, not by whether a set
  // took place. Save still reports success when it skips the write.
  store.SetInt("QMOOR_SAVED_LEVEL", 3);  // changed back: nothing to write
  EXPECT_TRUE(store.Save());
  EXPECT_EQ(saves, 1);
  store.SetInt("QMOOR_SAVED_LEVEL", 5);
  store.Tick(2.0);  // autosave
  store.SetInt("QMOOR_TUTORIAL", 1);
  store.OnAppPause(true);
  // The first Save, the autosave and the pause make three; the two saves with nothing to write add
  // none.
  EXPECT_EQ(saves, 3);

  PreferenceStore unreachable;
  unreachable.Open(dir_.File("no-such-folder/preferences.txt"));
  int failedSaves = 0;
  unreachable.SetSaveObserver([&] { ++failedSaves; });
  unreachable.SetInt("QMOOR_SAVED_LEVEL", 2);
  EXPECT_FALSE(unreachable.Save());
  EXPECT_EQ(failedSaves, 0);
}

TEST_F(PreferenceStoreTest, InstanceIsTheInstalledStoreUntilItIsDestroyed) {
  {
    PreferenceStore store;
    // The store lives on the stack and is only registered here, so its destructor must withdraw
    // it. Otherwise Instance would refer to a dead object after this block.
    PreferenceStore::SetInstance(&store);
    ASSERT_TRUE(PreferenceStore::HasInstance());
    PreferenceStore::Instance().SetInt("QMOOR_TUTORIAL", 1);
    EXPECT_EQ(store.GetInt("QMOOR_TUTORIAL"), 1);
  }
  EXPECT_FALSE(PreferenceStore::HasInstance());
}

}  // namespace
}  // namespace Quillmoor
