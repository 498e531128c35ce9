// LeaderboardManager: the game's client of the leaderboard service. Publishes the saved level
// under the saved name and reads the board; every read is one request polled by a routine on
// this component, and its callback runs on the main thread some frames later.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "services/leaderboard_params.h"

namespace Quillmoor {

class HttpClient;

// What a name check found: the name free, on the board, or the board not read at all (no answer,
// an error status such as 503 or 429), which says nothing about the name.
enum class NameCheck { kFree, kTaken, kBoardUnreadable };

class LeaderboardManager : public Component {
 public:
  int maxUserAmount = 100;
  std::string leaderboardPrivateCode;  // write code: a release setting, never logged
  std::string leaderboardPublicCode;   // read code: a release setting
  std::string baseUrl;                 // release setting, ends in "/lb/"

  // The platform's HTTP client used by every leaderboard (set once by the app).
  static void SetHttpClient(HttpClient* client);

  // Sets the three release settings and registers the codes for redaction.
  void Configure(std::string base, std::string writeCode, std::string readCode);
  bool IsConfigured() const { return !baseUrl.empty() && !leaderboardPublicCode.empty(); }

  std::string SetLeaderboardDataUrl() const { return baseUrl + leaderboardPrivateCode; }
  std::string GetLeaderboardDataUrl() const { return baseUrl + leaderboardPublicCode; }

  bool IsSetUsername() const;
  void CheckConnectedToLeaderboardServices(std::function<void(bool)> callback);
  // True when an entry has exactly this name, or when the board could not be read.
  void CheckUsernameExists(std::string username, std::function<void(bool)> callback);
  // The same read, telling a failed read from a taken name.
  void CheckUsername(std::string username, std::function<void(NameCheck)> callback);
  void SetPlayerLeaderboardData();
  void GetPlayerLeaderboardData(std::function<void(std::vector<LeaderboardParams>)> callback);

  // Read routines: the outcome is true with the body, or false with an empty body.
  Routine CRConnectLeaderboardServices(std::function<void(bool)> callback);
  Routine CRGetPlayerLeaderboardData(std::function<void(bool ok, std::string body)> callback);

  // The longest a read keeps waiting for a request still in progress.
  static constexpr double kReadGraceSeconds = 3.0;
};

}  // namespace Quillmoor
