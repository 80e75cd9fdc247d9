/*
 * Publishes one process-wide registry through an atomic pointer, so threads can read it while
 * another replaces it; the replaced registry is not deleted.
 */
#include "screenregistry.h"

#include "screenoperations.h"

#include <atomic>

namespace {
std::atomic<ScreenRegistry*> g_registry { nullptr };
}

ScreenRegistry* ScreenRegistry::instance() { return g_registry.load(); }
void ScreenRegistry::setInstance(ScreenRegistry* registry) { g_registry.store(registry); }

void ScreenRegistry::deleteScreenHandler(ScreenOperations* screen)
{
    if (screen)
        deleteScreenHandler(screen->pid, screen->p_pid);
}
