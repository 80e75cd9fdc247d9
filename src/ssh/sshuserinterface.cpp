/*
 * Shares one atomic pointer between threads; it is null until set.
 */
#include "sshuserinterface.h"

#include <atomic>

namespace {
std::atomic<SshUserInterface*> g_instance { nullptr };
}

SshUserInterface* SshUserInterface::instance() { return g_instance.load(); }

// Takes no ownership: the replaced object is not deleted.
void SshUserInterface::setInstance(SshUserInterface* userInterface) { g_instance.store(userInterface); }
