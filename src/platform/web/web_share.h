// The browser's share sheet for the ShareSheet layer: the Web Share API with the screenshot attached
// where the browser can share files, the texts alone where it can share only those, and the clipboard
// where it has no share sheet. Each outcome is logged to the console as "quillmoor: share ...".
// Relies on Emscripten's file system for the picture (the cache folder is in memory).
#pragma once

#include "platform/share/share_sheet.h"

namespace Quillmoor {

SharePresenter WebSharePresenter();

}  // namespace Quillmoor
