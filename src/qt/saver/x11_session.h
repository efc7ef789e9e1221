#pragma once
// The one question about the X server asked before Qt starts.

namespace vorel::qt {

// True when Qt would pick X11 and no X server answers, a case in which Qt gives up with an
// abort instead of an error status.
bool serverNeededButMissing();

}  // namespace vorel::qt
