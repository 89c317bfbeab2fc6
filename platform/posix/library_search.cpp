#include "platform/library_search.h"

namespace platform {

// The dynamic loader does not look in the program's folder for a name without a slash unless
// the program's run path says so: nothing to limit.
void limitLibrarySearch() {}

}  // namespace platform
