// What the two text backends share: watching for the signals that end the
// program (signal_watch.h), and the plain system calls on standard input and
// output.
#pragma once

#include <string_view>

#include "platform/system/signal_watch.h"

namespace platform {

// Standard input and output carry bytes as they are (on Windows no CR is added
// or taken away), and a write to a pipe nobody reads any more fails instead of
// ending the program.
void usePlainStandardStreams();

// Writes everything, retrying after interruptions; a vanished reader (a closed
// pipe) is ignored. Any other failure gives up on the bytes and is kept for
// firstOutputError.
void writeAll(int fd, std::string_view bytes);

// The first error writeAll met (a full disk, a broken device), 0 when none.
int firstOutputError();

// Waits up to `timeoutMs` for `fd` to have input. Returns false on a timeout or
// an interruption; true when input, end of input or an error is there to read.
bool waitForInput(int fd, double timeoutMs);

}  // namespace platform
