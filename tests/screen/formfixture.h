#pragma once
// The forms of tests/fixtures/forms as a program sends them (the XML of an OPENFORM's XMLFORM);
// empty when the fixture is missing.
#include <QFile>
#include <QString>

inline QString formXml(const QString& name)
{
    QFile file(QStringLiteral(NWT_SOURCE_DIR "/tests/fixtures/forms/") + name);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
