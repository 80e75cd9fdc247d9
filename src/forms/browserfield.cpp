/*
 * Holds one maker in an atomic pointer: setMaker() replaces it, create() calls it or returns null.
 */
#include "forms/browserfield.h"

#include <atomic>

namespace {
std::atomic<BrowserField::Maker> g_maker { nullptr };
}

QWidget* BrowserField::create(QWidget* parent)
{
    const Maker maker = g_maker.load();
    return maker ? maker(parent) : nullptr;
}

void BrowserField::setMaker(Maker maker)
{
    g_maker.store(maker);
}
