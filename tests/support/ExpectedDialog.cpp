/*
 * Counts the living objects, so overlapping holders keep liveCount above zero.
 */
#include "tests/support/ExpectedDialog.h"

namespace {

int g_nLive = 0;

} // namespace

ExpectedDialog::ExpectedDialog() { ++g_nLive; }

ExpectedDialog::~ExpectedDialog() { --g_nLive; }

int ExpectedDialog::liveCount() { return g_nLive; }
