#pragma once
// Progress messages of the report generator and the SED parser. Level 1 is information, level 3 an
// error. The level setting decides what reaches the debug channel: 4 writes everything, 1 to 3 only
// messages of that level, 0 (the default) nothing. Every message is also emitted as a signal.
#include <QObject>
#include <QString>

class Logger : public QObject {
    Q_OBJECT
public:
    static Logger* instance();

    void log(int i_level, const QString& qs_text);
    int levelSetting() const { return m_levelSetting; }
    void setLevelSetting(int i_level) { m_levelSetting = i_level; }

Q_SIGNALS:
    void logged(int level, const QString& text);

private:
    Logger() = default;
    int m_levelSetting = 0;
};
