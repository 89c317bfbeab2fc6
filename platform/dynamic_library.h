#pragma once
#include <string>
#include <vector>

namespace platform {

using LibraryHandle = void*;
using EntryAddress = void*;

// The path of the TWAIN data source manager library of this machine.
std::string twainManagerPath();

// Every path twainManagerPath() looks at, in its order, for a message that a manager is missing.
std::vector<std::string> twainManagerSearchedPaths();

// What to do when no manager is found at any of those paths, in a few words.
std::string twainManagerInstallAdvice();

// When this build's manager is missing and the build reports it at every tick (the 64-bit
// Windows build, whose manager comes only with a scanner's driver): the words that say so and
// name the path. Empty when the manager is there, and always in builds that keep its absence
// quiet.
std::string missingTwainManagerText();

// True when a regular file (not a directory) exists at `path`.
bool isRegularFile(const std::string& path);

// Loads a library without any error box; nullptr on failure.
LibraryHandle loadLibraryQuietly(const std::string& path);
EntryAddress findSymbol(LibraryHandle library, const char* name);
void freeLibrary(LibraryHandle library);

// Keeps the library that holds `address` loaded until the process ends: every later load of it
// is the same copy, and freeing it unloads nothing. For a library whose statically linked
// runtime takes what it cannot give back at unload, loaded and freed again and again by a host.
void keepLibraryLoaded(const void* address);

}  // namespace platform
