#include "logger.h"

#include "common/trace.h"

#include <QDebug>

Logger* Logger::instance()
{
    // Constructed on first use; lives until the process ends.
    static Logger* logger = new Logger;
    return logger;
}

void Logger::log(int i_level, const QString& qs_text)
{
    const bool write = m_levelSetting == 4 || (m_levelSetting != 0 && i_level == m_levelSetting);
    if (write)
        nwtDebug().noquote() << "[LOG]: " + qs_text;
    Q_EMIT logged(i_level, qs_text);
}
