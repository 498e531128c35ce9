// quillmoor: the game's entry point. Chooses the backend, opens preferences and the trace,
// registers the scenes and runs the frame loop.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/app_options.h"
#include "app/paths.h"
#include "app/http_system.h"
#include "app/preference_system.h"
#include "content/demo_scene.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/core/trace.h"
#include "engine/input/input.h"
#include "platform/headless/headless_runner.h"
#include "progression/preference_keys.h"
#include "services/leaderboard_manager.h"

namespace Quillmoor {
namespace {

constexpr int kUsageError = 2;

void TracePreferenceWrite(std::string_view key, const PreferenceValue& value) {
  if (!Trace::Enabled()) return;
  TraceLine line("pref_set");
  line.Add("key", key);
  if (const auto* i = std::get_if<std::int32_t>(&value)) {
    line.Add("value", static_cast<std::int64_t>(*i));
  } else {
    line.Add("value", std::get<std::string>(value));
  }
  line.Emit();
}

// --pref KEY=VALUE: the key's type decides; an unknown key is an integer when the value is one.
bool ApplyPreferenceOverride(PreferenceStore& store, const std::string& assignment) {
  const std::size_t eq = assignment.find('=');
  const std::string key = assignment.substr(0, eq), value = assignment.substr(eq + 1);
  std::optional<PreferenceValueType> type = FindPreferenceKeyType(key);
  char* end = nullptr;
  const long asInt = std::strtol(value.c_str(), &end, 10);
  const bool isInt = !value.empty() && end == value.c_str() + value.size() && asInt >= INT32_MIN && asInt <= INT32_MAX;
  if (!type) type = isInt ? PreferenceValueType::Integer : PreferenceValueType::String;
  if (*type == PreferenceValueType::Integer) {
    if (!isInt) {
      std::fprintf(stderr, "quillmoor: --pref %s wants a whole number, got '%s'\n", key.c_str(), value.c_str());
      return false;
    }
    store.SetInt(key, static_cast<std::int32_t>(asInt));
  } else {
    store.SetString(key, value);
  }
  return true;
}

bool ReadFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return true;
}

int Run(const AppOptions& options, const char* argv0) {
  if (options.seed) Random::Seed(*options.seed);

  std::string error;
  const std::string dataDir = ResolveDataDir(options.dataDir, error);
  if (dataDir.empty()) {
    std::fprintf(stderr, "quillmoor: %s\n", error.c_str());
    return kUsageError;
  }
  const std::string contentDir = options.contentDir.empty() ? DefaultContentDir(argv0) : options.contentDir;
  (void)contentDir;  // read by the data loaders once the game's content arrives

  if (!options.traceFile.empty() && !Trace::Open(options.traceFile)) {
    std::fprintf(stderr, "quillmoor: cannot write trace file %s\n", options.traceFile.c_str());
    return kUsageError;
  }

  InputScript script;
  if (!options.inputFile.empty()) {
    std::string text;
    if (!ReadFile(options.inputFile, text)) {
      std::fprintf(stderr, "quillmoor: cannot read input script %s\n", options.inputFile.c_str());
      return kUsageError;
    }
    ScriptParseResult parsed = ParseInputScript(text);
    if (!parsed.ok) {
      std::fprintf(stderr, "quillmoor: %s: %s\n", options.inputFile.c_str(), parsed.error.c_str());
      return kUsageError;
    }
    script = std::move(parsed.script);
  }
  const bool headless = options.headless;
  if (headless && options.frames < 0 && !script.hasQuit) {
    std::fprintf(stderr, "quillmoor: a headless run needs --frames N or a quit line in its --input script\n");
    return kUsageError;
  }

  Engine engine;
  InputSystem input;
  engine.AddSystem(input);

  PreferenceStore prefs;
  const std::string prefsPath = dataDir + "/preferences.txt";
  std::error_code ec;
  const bool hadPrefs = std::filesystem::exists(prefsPath, ec);
  const PreferenceOpenReport report = prefs.Open(prefsPath);
  // A first start has nothing to report; a damaged file does.
  if (report.outcome != PreferenceOpenOutcome::Loaded && hadPrefs && !report.message.empty()) {
    std::fprintf(stderr, "quillmoor: %s\n", report.message.c_str());
  }
  PreferenceStore::SetInstance(&prefs);
  prefs.SetWriteObserver(TracePreferenceWrite);
  PreferenceSystem prefSystem(prefs);
  engine.AddSystem(prefSystem);
  for (const std::string& p : options.prefs) {
    if (!ApplyPreferenceOverride(prefs, p)) return kUsageError;
  }

  HttpClient http;
  HttpSystem httpSystem(http);
  engine.AddSystem(httpSystem);
  LeaderboardManager::SetHttpClient(&http);

  RegisterDemoScene(engine);
  const std::string first = options.scene.empty() ? kDemoSceneName : options.scene;
  if (!engine.IsSceneRegistered(first)) {
    std::fprintf(stderr, "quillmoor: no scene named '%s'\n", first.c_str());
    return kUsageError;
  }
  engine.LoadSceneNow(first);

  HeadlessOptions run;
  run.frames = options.frames;
  run.dt = options.dt;
  run.script = std::move(script);
  if (!headless) {
    // No window backend yet: the demo runs headless for ten seconds of game time.
    std::fprintf(stderr, "quillmoor: no window yet; running the headless demo\n");
    if (run.frames < 0) run.frames = 600;
  }
  HeadlessRunner runner(engine);
  const HeadlessResult result = runner.Run(run);
  engine.Quit();
  LeaderboardManager::SetHttpClient(nullptr);
  PreferenceStore::SetInstance(nullptr);
  Trace::Close();
  if (!result.ok) {
    std::fprintf(stderr, "quillmoor: %s: %s\n", options.inputFile.c_str(), result.error.c_str());
    return kUsageError;
  }
  return 0;
}

}  // namespace
}  // namespace Quillmoor

int main(int argc, char** argv) {
  Quillmoor::ParsedOptions parsed = Quillmoor::ParseAppOptions(argc, argv);
  if (!parsed.options) return parsed.exitCode;
  return Quillmoor::Run(*parsed.options, argv[0]);
}
