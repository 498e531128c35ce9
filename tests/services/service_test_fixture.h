// Shared fixture for the service and progression tests: a fresh engine with the audio system, a
// preference store, notification layer and share sheet in a temp folder, the trace written there
// (read back as JSON), and the service holder built from the shipped designer data.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "builders/services_object.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/trace.h"
#include "engine/storage/preference_store.h"
#include "platform/notifications/local_notifications.h"
#include "platform/share/share_sheet.h"
#include "services/release_settings.h"
#include "services/services_manager.h"
#include "sound/sound_bank.h"

namespace Quillmoor::testing {

inline std::string DataDir() { return std::string(QUILLMOOR_SOURCE_DIR) + "/data"; }

// Built once: synthesising every effect takes a moment.
inline const SoundBank& Bank() {
  static const SoundBank bank;
  return bank;
}

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = ::testing::TempDir() + "quillmoor-services-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed for " << pattern;
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

class ServicesTest : public ::testing::Test {
 protected:
  ServicesTest() {
    prefs.Open(dir.File("preferences.txt"));
    PreferenceStore::SetInstance(&prefs);
    std::filesystem::create_directories(dir.File("cache"));
    SetAppCacheDirectory(dir.File("cache"));
    LocalNotifications::SetInstance(&notifications);
    ShareSheet::SetInstance(&sheet);
    Trace::Open(dir.File("trace.jsonl"));
    engine.AddSystem(audio);
    AudioSource::SetMixer(&audio.mixer());
    engine.AddSystem(notifications);
    ServicesContentResult loaded = LoadServicesContent(DataDir());
    EXPECT_TRUE(loaded.problems.empty()) << loaded.problems[0];
    content = std::move(loaded.content);
    content.sounds = &Bank();
    Time::SetLocalClock({2024, 3, 7, 9, 5, 12});
  }
  ~ServicesTest() override {
    Trace::Close();
    AudioSource::SetMixer(nullptr);
    LocalNotifications::SetInstance(nullptr);
    ShareSheet::SetInstance(nullptr);
    SetAppCacheDirectory({});
  }

  // Builds the holder in the active scene and runs the frame in which its services start.
  ServicesManager& AddHolder() {
    GameObject* object = AddServicesObject(engine.activeScene(), content);
    EXPECT_NE(object, nullptr);
    engine.RunFrame(1.0 / 60.0);
    return *ServicesManager::Instance();
  }
  void Frames(int n, double dt = 1.0 / 60.0) {
    for (int i = 0; i < n; ++i) engine.RunFrame(dt);
  }

  // Trace lines with the given event name, in order.
  std::vector<nlohmann::json> Events(const std::string& event) const {
    std::vector<nlohmann::json> out;
    std::ifstream in(dir.File("trace.jsonl"));
    for (std::string line; std::getline(in, line);) {
      nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
      if (!j.is_discarded() && j.value("event", "") == event) out.push_back(j);
    }
    return out;
  }
  // "sound" one-shots of the given clip.
  int OneShots(const std::string& clip) const {
    int n = 0;
    for (const auto& e : Events("sound")) n += e.value("action", "") == "one_shot" && e.value("clip", "") == clip;
    return n;
  }

  // Declared so that the engine (and every source on it) goes before the systems it uses.
  TempFolder dir;
  PreferenceStore prefs;
  AudioSystem audio;
  LocalNotifications notifications;
  ShareSheet sheet;
  ServicesContent content;
  Engine engine;
};

}  // namespace Quillmoor::testing
