// TextPattern in the browser: the page's RegExp with the "u" flag, kept in a table of the page's
// compiled patterns. Its \s lacks U+0085 and takes U+FEFF, where the desktop's PCRE2 does the reverse.
#include <emscripten.h>

#include "platform/regex/text_pattern.h"

namespace Quillmoor {
namespace {
// clang-format off
EM_JS(int, qm_pattern_compile, (const char* pattern, int length), {
  try {
    const source = UTF8ToString(pattern, length);
    const re = new RegExp("^(?:" + source + ")$", "u");
    if (!Module.qmPatterns) Module.qmPatterns = [];
    Module.qmPatterns.push(re);
    return Module.qmPatterns.length;
  } catch (e) {
    return 0;
  }
});
EM_JS(int, qm_pattern_match, (int id, const char* text, int length), {
  const bytes = HEAPU8.subarray(text, text + length);
  let s;
  try { s = new TextDecoder("utf-8", {fatal: true}).decode(bytes); } catch (e) { return 0; }
  return Module.qmPatterns[id - 1].test(s) ? 1 : 0;
});
// clang-format on
}  // namespace

struct TextPattern::Impl {
  int id = 0;
};

TextPattern::TextPattern(std::string_view pattern) : impl_(std::make_unique<Impl>()) {
  impl_->id = qm_pattern_compile(pattern.data(), static_cast<int>(pattern.size()));
}
TextPattern::~TextPattern() = default;
bool TextPattern::IsValid() const { return impl_->id != 0; }
bool TextPattern::MatchesWhole(std::string_view text) const {
  return impl_->id != 0 && qm_pattern_match(impl_->id, text.data(), static_cast<int>(text.size())) == 1;
}

}  // namespace Quillmoor
