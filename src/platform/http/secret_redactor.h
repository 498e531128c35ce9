// SecretRedactor: the codes a client must never show, masked as "***" wherever they stand in a
// text (a request's address in a log line or a reported error). Shared by the desktop and the
// browser HTTP clients.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Quillmoor {

class SecretRedactor {
 public:
  // An empty or already-known secret is ignored.
  void Add(std::string_view secret);
  std::string Redact(std::string_view text) const;

 private:
  std::vector<std::string> secrets_;  // longest first, so a secret inside another is not half-masked
};

}  // namespace Quillmoor
