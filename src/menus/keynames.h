#pragma once
// Key name to runtime key code text ("f5" -> "3004", "escape" -> "27"); any other name is returned unchanged.
#include <QString>

namespace MenuKeys {
QString keyCodeFromName(const QString& name);
}
