# The seam's rooms, lowest first, and for each the rooms below it that it may use: its includes
# name headers of its own room and of these, and its library links exactly these libraries.
# The build links the rooms from this list and tests/layout checks the tree against it, so the
# order is written here alone.
set(VELTO_ROOMS core offscreen window gl shell docview)
set(VELTO_ROOM_core_USES "")
set(VELTO_ROOM_offscreen_USES core)
set(VELTO_ROOM_window_USES core)
set(VELTO_ROOM_gl_USES window core)
set(VELTO_ROOM_shell_USES core)
set(VELTO_ROOM_docview_USES shell offscreen window core)
