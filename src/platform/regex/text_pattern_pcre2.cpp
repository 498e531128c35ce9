// TextPattern on PCRE2 (8-bit code units, UTF and UCP), matched anchored at both ends.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include "platform/regex/text_pattern.h"

namespace Quillmoor {

struct TextPattern::Impl {
  pcre2_code* code = nullptr;
  ~Impl() {
    if (code) pcre2_code_free(code);
  }
};

TextPattern::TextPattern(std::string_view pattern) : impl_(std::make_unique<Impl>()) {
  int error = 0;
  PCRE2_SIZE offset = 0;
  impl_->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), PCRE2_UTF | PCRE2_UCP, &error,
                              &offset, nullptr);
}

TextPattern::~TextPattern() = default;

bool TextPattern::IsValid() const { return impl_->code != nullptr; }

bool TextPattern::MatchesWhole(std::string_view text) const {
  if (!impl_->code) return false;
  pcre2_match_data* data = pcre2_match_data_create_from_pattern(impl_->code, nullptr);
  if (!data) return false;
  // ENDANCHORED: "$" alone would also accept a text whose last character is a line break outside
  // the pattern.
  const int rc = pcre2_match(impl_->code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0,
                             PCRE2_ANCHORED | PCRE2_ENDANCHORED, data, nullptr);
  pcre2_match_data_free(data);
  return rc >= 0;
}

}  // namespace Quillmoor
