#pragma once

// WriteOutputFile: a request's output put where its name leads. A regular file, or a name not
// yet there, is written under a temporary name beside it and renamed over it: on failure
// nothing is left and an existing file keeps its bytes and its mode. A file whose mode denies
// the caller writing (the owner's, group's or others' bit, whichever the caller is) is
// refused, root or not. A symbolic link keeps being one: what it points to is written, and
// made where it is missing. A pipe or a character device (/dev/null, /dev/stdout onto a
// pipe) cannot be replaced, so it is written straight through; opening a pipe waits for its
// reader. A folder, a socket or a block device is refused.

#include <string>

// False with strReason one line: the system's reason, or what kind of target it is.
bool WriteOutputFile(const char *pszPath, const std::string &strBytes, std::string &strReason);
