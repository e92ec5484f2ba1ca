#pragma once

// WriteOutputFile: a request's output put where its name leads. The name is walked one part
// at a time on descriptors, and every decision is made on what was opened, never on a name
// looked up before.
//  - Replaced (written under a hidden temporary name beside it, then renamed over it): a name
//    not yet there, and the caller's own plain file (one link, no ACL or extended attribute)
//    in a folder the caller may write. On failure nothing is left and the file keeps its
//    bytes. The copy keeps the file's group and mode, less any set-id bit.
//  - Written in place (opened without truncation, written, cut to the new length, flushed):
//    another user's file, one with other links, ACLs or extended attributes, one in a folder
//    the caller may not write, and anything in an append-only folder (where no temporary
//    name could be taken away again). Owner, group, mode, links and attributes stay; a
//    failure can leave the file part-written.
//  - Refused in a sticky folder that every user may write to (/tmp): a file with other links,
//    or one that belongs to neither the caller nor the folder's owner; and a symbolic link
//    there of neither is not followed, whatever the system's own setting.
//  - A file whose mode denies the caller writing (the owner's, group's or others' bit,
//    whichever the caller is) is refused, root or not.
//  - A symbolic link keeps being one: what it points to is written, and made where it is
//    missing. A pipe or a character device (/dev/null, /dev/stdout onto a pipe) is written
//    straight through; opening a pipe waits for its reader. A folder, a socket or a block
//    device is refused.

#include "app/RequestOutcome.h"

#include <string>

// Done, or failed with the one line that names the file and gives the system's reason, or
// what kind of target it is.
RequestOutcome WriteOutputFile(const char *pszPath, const std::string &strBytes);
