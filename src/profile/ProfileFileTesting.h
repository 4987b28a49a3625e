// A seam for tests of the .hsp file functions: it makes one step fail the way the system would
// (a full disk during a write, an I/O error at the sync), which a test cannot provoke through
// permissions when it runs as root. The program itself never installs a hook.
#pragma once

namespace quenvar {

// The steps of LoadProfileFile, SaveProfileFileInPlace and WriteProfileFileAtomically.
enum class FileStep {
  Open,        // opening an existing file (load, Save)
  Read,        // reading it (load)
  Writable,    // asking whether an existing target may be written (save-as)
  CreateTemp,  // creating the temporary file beside the target (save-as)
  Write,       // writing the 4096 bytes
  Sync,        // flushing them to the disk
  Close,       // closing the written file (the file is closed all the same)
  Rename,      // moving the temporary file over the target (save-as)
};

// Returns 0 to let the step run, or an errno value (ENOSPC, EIO, ...) with which the step fails
// before it touches anything.
using FileFaultHook = int (*)(FileStep step);

// Installs `hook` (nullptr: none) and returns the hook it replaces.
FileFaultHook SetFileFaultHook(FileFaultHook hook);

}  // namespace quenvar
