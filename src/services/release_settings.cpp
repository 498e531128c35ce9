// ReleaseSettings: flattening the JSON layers into dotted keys and the environment override.
// Relies on DataReader for parsing and error text.
#include "services/release_settings.h"

#include <cctype>

#include "engine/data/data_reader.h"

namespace Quillmoor {

namespace {

// Builds one sorted map of dotted keys from the base file, the user file and the environment, in
// that order. Load only reads the files and passes their texts to FromTexts, which does the
// layering and gathers problems instead of stopping. The base layer decides which keys exist; the
// later layers only replace values. The pointer below is not owned, so the settings given to
// SetCurrent must outlive their use through Current.
const ReleaseSettings* g_current = nullptr;

// Adds every string leaf under `node` as "prefix.key"; a non-string leaf is a problem.
bool Flatten(const DataJson& node, const std::string& prefix, DataReader& reader, std::map<std::string, std::string>& out) {
  for (auto it = node.begin(); it != node.end(); ++it) {
    const std::string key = DataReader::Join(prefix, it.key());
    if (it->is_object()) {
      // Nested objects extend the prefix, so "url" inside "store" ends up as "store.url".
      if (!Flatten(*it, key, reader, out)) return false;
    } else if (it->is_string()) {
      out[key] = it->get<std::string>();
    } else {
      // The first bad leaf ends the walk, but leaves added before it stay in `out`; FromTexts
      // therefore throws away a layer that failed.
      return reader.Fail(key, "expected a text (or an object of settings)");
    }
  }
  return true;
}

bool ParseLayer(const std::string& text, const std::string& name, std::map<std::string, std::string>& out,
                std::string& problem) {
  DataReader reader(name);
  DataJson doc;
  if (!reader.Parse(text, doc) || !reader.Object(doc, "") || !Flatten(doc, "", reader, out)) {
    problem = reader.error();
    // A syntax error quotes the text the parser read last, which may be part of a secret value.
    if (problem.rfind(name + ": (syntax): ", 0) == 0) {
      // The search starts after the file name, so a name that happens to contain this marker is
      // not cut.
      if (const std::size_t quote = problem.find("; last read:", name.size()); quote != std::string::npos) {
        problem.erase(quote);
      }
    }
    return false;
  }
  return true;
}

}  // namespace

ReleaseSettings::LoadResult ReleaseSettings::Load(const std::string& contentDir, const std::string& dataDir,
                                                  const EnvLookup& env) {
  const std::string basePath = contentDir + "/" + kReleaseSettingsFile;
  std::string baseText, userText, reason;
  LoadResult early;
  if (!ReadDataFile(basePath, baseText, reason)) {
    early.problems.push_back(basePath + ": (file): " + reason);
    // An empty object parses without error, so an unreadable file is reported once and not again
    // as a syntax problem.
    baseText = "{}";
  }
  const std::string userPath = dataDir.empty() ? std::string() : dataDir + "/" + kReleaseSettingsFile;
  if (!userPath.empty()) {
    std::string ignored;
    // Empty text is how FromTexts learns that there is no user layer.
    if (!ReadDataFile(userPath, userText, ignored)) userText.clear();  // no user file is the usual case
  }
  LoadResult result = FromTexts(baseText, basePath, userText, userPath, env);
  // Problems from reading the base file go first, ahead of those found while parsing.
  result.problems.insert(result.problems.begin(), early.problems.begin(), early.problems.end());
  return result;
}

ReleaseSettings::LoadResult ReleaseSettings::FromTexts(const std::string& baseText, const std::string& baseName,
                                                       const std::string& userText, const std::string& userName,
                                                       const EnvLookup& env) {
  LoadResult result;
  std::map<std::string, std::string>& values = result.settings.values_;
  std::string problem;
  if (!ParseLayer(baseText, baseName, values, problem)) {
    result.problems.push_back(problem);
    values.clear();
  }
  if (!userText.empty()) {
    // Parsed into a map of its own, so a user file that fails halfway leaves the base values
    // untouched.
    std::map<std::string, std::string> user;
    if (!ParseLayer(userText, userName, user, problem)) {
      result.problems.push_back(problem);
    } else {
      for (const auto& [key, value] : user) {
        // A key must already be in the base layer, so a misspelt name in the user file is reported
        // instead of being stored.
        if (!values.count(key)) {
          result.problems.push_back(userName + ": " + key + ": unknown setting, ignored");
          continue;
        }
        values[key] = value;
      }
    }
  }
  if (env) {
    for (auto& [key, value] : values) {
      // Only a null result means unset: a variable that is set but empty replaces the value with
      // an empty one.
      if (const char* v = env(EnvironmentName(key).c_str())) value = v;
    }
  }
  return result;
}

std::string ReleaseSettings::Get(std::string_view key) const {
  const auto it = values_.find(std::string(key));
  return it == values_.end() ? std::string() : it->second;
}

void ReleaseSettings::SetDefault(std::string_view key, std::string value) {
  // Indexing creates a key that was absent, so IsKnown is true for it from then on.
  std::string& slot = values_[std::string(key)];
  if (slot.empty()) slot = std::move(value);
}

std::string ReleaseSettings::EnvironmentName(std::string_view key) {
  std::string name = "QUILLMOOR_";
  for (char c : key) {
    // Every character other than a letter or digit becomes an underscore, so "a.b" and "a_b" share
    // one variable name. The unsigned casts are needed because the character functions are
    // undefined for negative values.
    name += std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : '_';
  }
  return name;
}

bool ReleaseSettings::IsSecret(std::string_view key) {
  const std::size_t dot = key.rfind('.');
  // Only the part after the last dot is tested, with case respected: "ads.client_secret" is
  // secret, "secret.url" is not.
  const std::string_view leaf = dot == std::string_view::npos ? key : key.substr(dot + 1);
  return leaf == "write_code" || leaf.find("secret") != std::string_view::npos ||
         leaf.find("private") != std::string_view::npos;
}

std::string ReleaseSettings::Describe() const {
  std::string out;
  for (const auto& [key, value] : values_) {
    out += key + " = ";
    if (IsSecret(key)) {
      out += value.empty() ? "(empty)" : "(set)";
    } else {
      out += value;
    }
    out += "\n";
  }
  return out;
}

void ReleaseSettings::SetCurrent(const ReleaseSettings* settings) { g_current = settings; }
const ReleaseSettings* ReleaseSettings::Current() { return g_current; }

}  // namespace Quillmoor
