// No menus, for the executables that link the seam's frames and applications but show none of
// the program's menus: the seam's own tests and the rooms' link checks. They then do not relink
// when a menu changes; a menu loaded there is none, as for an id the resources do not hold.

#include "platform/core/Resource.h"

const MENUTEMPLATEDATA *AfxFindMenuTemplate([[maybe_unused]] UINT nID) { return nullptr; }
