#pragma once
// A look at a library file before the dynamic loader maps it. The loader maps the segments an
// ELF file declares without checking that the file holds them, so a truncated library kills the
// process that loads it with SIGBUS when its first missing page is touched. A file that does not
// hold everything its headers declare is refused here instead.

#include <string>

namespace manager {

// Empty when `path` is an ELF shared object of this process's class and byte order whose
// headers, program headers and sections all lie inside the file; otherwise why not.
std::string libraryFileFault(const std::string& path);

}  // namespace manager
