#pragma once
#include <string>

namespace platform {

using LibraryHandle = void*;
using EntryAddress = void*;

// The path of the TWAIN data source manager library of this machine.
std::string twainManagerPath();

// True when a regular file (not a directory) exists at `path`.
bool isRegularFile(const std::string& path);

// Loads a library without any error box; nullptr on failure.
LibraryHandle loadLibraryQuietly(const std::string& path);
EntryAddress findSymbol(LibraryHandle library, const char* name);
void freeLibrary(LibraryHandle library);

}  // namespace platform
