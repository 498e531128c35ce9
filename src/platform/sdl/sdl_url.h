// Opens a web address with the system's handler (the browser), through SDL.
#pragma once

#include <string>

namespace Quillmoor {

// Only http and https addresses are handed on; false when refused or the system could not open it.
bool OpenUrlWithSystem(const std::string& url);

}  // namespace Quillmoor
