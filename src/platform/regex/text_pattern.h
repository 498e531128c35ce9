// TextPattern: a compiled regular expression over UTF-8 text, Unicode-aware (\s takes the Unicode
// white space, classes and ranges work on code points). The desktop build matches with PCRE2; the
// browser build with the page's own RegExp engine. A pattern that does not compile matches nothing.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace Quillmoor {

class TextPattern {
 public:
  explicit TextPattern(std::string_view pattern);
  ~TextPattern();
  TextPattern(const TextPattern&) = delete;
  TextPattern& operator=(const TextPattern&) = delete;

  bool IsValid() const;
  // The pattern matches the whole of `text` (case-sensitive). Invalid UTF-8 never matches.
  bool MatchesWhole(std::string_view text) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace Quillmoor
