/*
 * Masks registered strings in a text. Add keeps a duplicate-free list ordered by length, and
 * Redact applies that list, one entry after another, to its own copy of the text.
 */
#include "platform/http/secret_redactor.h"

#include <algorithm>

namespace Quillmoor {
namespace {
constexpr std::string_view kRedacted = "***";
}  // namespace

void SecretRedactor::Add(std::string_view secret) {
  if (secret.empty()) return;
  if (std::find(secrets_.begin(), secrets_.end(), secret) != secrets_.end()) return;
  secrets_.emplace_back(secret);
  std::stable_sort(secrets_.begin(), secrets_.end(),
                   [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
}

std::string SecretRedactor::Redact(std::string_view text) const {
  std::string out(text);
  for (const std::string& secret : secrets_) {
    // Searching resumes after the inserted mask, so a secret such as "*" cannot match its own
    // replacement forever.
    for (std::size_t at = out.find(secret); at != std::string::npos; at = out.find(secret, at + kRedacted.size())) {
      out.replace(at, secret.size(), kRedacted);
    }
  }
  return out;
}

}  // namespace Quillmoor
