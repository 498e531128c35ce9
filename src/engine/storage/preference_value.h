// The values the preference store keeps: 32-bit integers and byte strings, each remembering its type.
// Plain data shared by the store, its text format and its observers; standard library only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace Quillmoor {

enum class PreferenceValueType { Integer, String };

// An integer key read as a string (or the reverse) is absent to the reader: the type is part of the value.
using PreferenceValue = std::variant<std::int32_t, std::string>;

// Ordered so the file is written in a stable order; std::less<> lets callers look up by string_view.
using PreferenceMap = std::map<std::string, PreferenceValue, std::less<>>;

inline PreferenceValueType TypeOf(const PreferenceValue& value) {
  return std::holds_alternative<std::int32_t>(value) ? PreferenceValueType::Integer : PreferenceValueType::String;
}

}  // namespace Quillmoor
