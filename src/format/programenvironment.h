#pragma once
// Which program's client environment an object formats with. A program's screen handler gives
// itself and each of its windows the program's environment; a widget, a table's model, delegate or
// sort, or a statement finds it through its parents (a popup through the field that opened it). An
// object outside every program formats with an empty environment, never with another program's.
//
// Setting and looking up: GUI thread, like the objects themselves. The environment found may be
// written meanwhile by its program's protocol thread; take one ValueFormat for a batch of values.
#include "format/clientenvironment.h"

#include <QObject>
#include <memory>

namespace Nwt {

// The holder and every object below it format with this environment (until a nearer holder).
void setProgramEnvironment(QObject* p_holder, const std::shared_ptr<const ClientEnvironment>& environment);
// The environment of the nearest holder among the object and its parents; an empty one without.
std::shared_ptr<const ClientEnvironment> programEnvironment(const QObject* p_object);
// Formatting with the current values of that environment.
ValueFormat programFormat(const QObject* p_object);

} // namespace Nwt
