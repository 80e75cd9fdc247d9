/*
 * Stores a client environment as a dynamic property on a QObject and finds it again by climbing
 * the parents, nearest first; without one, lookups share a single empty environment.
 */
#include "format/programenvironment.h"

#include <QVariant>

Q_DECLARE_METATYPE(std::shared_ptr<const Nwt::ClientEnvironment>)

namespace Nwt {

namespace {

constexpr char kProperty[] = "nwtClientEnvironment";

const std::shared_ptr<const ClientEnvironment>& emptyEnvironment()
{
    static const std::shared_ptr<const ClientEnvironment> empty = std::make_shared<const ClientEnvironment>();
    return empty;
}

} // namespace

void setProgramEnvironment(QObject* p_holder, const std::shared_ptr<const ClientEnvironment>& environment)
{
    // A null environment is stored as the empty one, so the search stops at this holder instead of
    // climbing on to an outer one.
    if (p_holder)
        p_holder->setProperty(kProperty, QVariant::fromValue(environment ? environment : emptyEnvironment()));
}

std::shared_ptr<const ClientEnvironment> programEnvironment(const QObject* p_object)
{
    for (const QObject* object = p_object; object; object = object->parent()) {
        const QVariant held = object->property(kProperty);
        if (held.isValid())
            return held.value<std::shared_ptr<const ClientEnvironment>>();
    }
    return emptyEnvironment();
}

ValueFormat programFormat(const QObject* p_object)
{
    return programEnvironment(p_object)->valueFormat();
}

} // namespace Nwt
