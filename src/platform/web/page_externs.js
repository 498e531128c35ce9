// Names the optimiser of the page's script must keep: what the page (shell.html), its tests and
// the browser see under these names. Everything else in the script may be renamed.
/** @externs */

// Set by the page, read by the code.
Module.qmContent;
Module.qmContent.state;
Module.qmContent.received;
Module.qmContent.total;
Module.qmContent.error;
Module.qmContent.bytes;
Module.qmKept;
Module.qmKept.state;
Module.qmKept.db;
Module.qmKept.paths;
Module.qmKept.entries;
Module.qmKept.ready;
Module.qmShowError;
Module.qmAudioContext;
Module.qmStarted;

// Set by the code, read by the page's tests.
Module.qmFirstFrameMs;
Module.qmFrameStats;
Module.qmFrameStats.frames;
Module.qmFrameStats.totalMs;
Module.qmFrameStats.maxMs;
Module.qmFindElement;
Module.qmWake;
Module.qmWake.want;
Module.FS;
FS.writeFile;
FS.syncfs;
FS.readFile;

// Exported functions the code's own handlers call through Module.
Module._qm_web_back_online;

// Looked up by the browser's own strings: key names, and a newer API than the optimiser knows.
var qmKeyNames;
qmKeyNames.Backspace;
qmKeyNames.Delete;
qmKeyNames.Enter;
navigator.userActivation;
navigator.userActivation.isActive;
