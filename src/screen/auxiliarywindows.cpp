/*
 * Holds the installed maker in a plain, unlocked pointer without owning it.
 */
#include "auxiliarywindows.h"

namespace {
AuxiliaryWindows* g_maker = nullptr;
} // namespace

AuxiliaryWindows* AuxiliaryWindows::installed()
{
    return g_maker;
}

void AuxiliaryWindows::install(AuxiliaryWindows* maker)
{
    g_maker = maker;
}
