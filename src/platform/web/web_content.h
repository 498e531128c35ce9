// WebContent: the designer data and the whole fonts, which the page downloads as one file
// (quillmoor-content.data) once its code is in, while the loading view shows. The page's script
// fetches it; Poll writes its files into the file system when it has arrived.
#pragma once

#include <string>

namespace Quillmoor::WebContent {

enum class State { kArriving, kReady, kFailed };

// kReady once the files are in place (and after); kFailed with a reason in Error().
State Poll();
// Share of the download received so far, 0 to 1 (0 until its size is known).
float Progress();
// Why the content could not be had, for the page's message.
std::string Error();

}  // namespace Quillmoor::WebContent
