/*
 * Keeps the variables together with a ValueFormat derived from them, both under one mutex. The
 * format is rebuilt when a variable that affects it is stored, not when it is read, so
 * valueFormat() only copies a finished object.
 */
#include "format/clientenvironment.h"

#include "common/settings.h"
#include "common/trace.h"

namespace Nwt {

namespace {

bool affectsFormatting(const QString& name)
{
    return name == QLatin1String("DBMONEY") || name == QLatin1String("DBDATE") || name == QLatin1String("A4GL_NUMERIC");
}

} // namespace

// The local setting is looked up before the lock is taken, which keeps readers from waiting for
// it. Its value replaces the sent one in the map too, so value("DBMONEY") returns the local
// choice.
void ClientEnvironment::setEnv(const QString& qs_name, const QString& qs_value)
{
    NWT_TRACE(qs_name + QLatin1String(", ") + qs_value);
    QString value = qs_value;
    if (qs_name == QLatin1String("DBMONEY")) {
        if (const std::optional<QString> local = storedSetting(Settings::setDbmoney))
            value = *local;
    }
    QMutexLocker lock(&m_mutex);
    m_values.insert(qs_name, value);
    if (affectsFormatting(qs_name))
        m_format = ValueFormat::fromEnvironment(m_values);
}

QString ClientEnvironment::value(const QString& qs_name) const
{
    QMutexLocker lock(&m_mutex);
    return m_values.value(qs_name);
}

bool ClientEnvironment::contains(const QString& qs_name) const
{
    QMutexLocker lock(&m_mutex);
    return m_values.contains(qs_name);
}

QHash<QString, QString> ClientEnvironment::values() const
{
    QMutexLocker lock(&m_mutex);
    return m_values;
}

void ClientEnvironment::clear()
{
    QMutexLocker lock(&m_mutex);
    m_values.clear();
    // Reset along with the map, or formatting would go on with the variables just removed.
    m_format = ValueFormat();
}

ValueFormat ClientEnvironment::valueFormat() const
{
    QMutexLocker lock(&m_mutex);
    return m_format;
}

} // namespace Nwt
