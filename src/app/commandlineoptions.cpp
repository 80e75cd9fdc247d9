/*
 * Turns the argument list into a value object in one pass from left to right, starting after
 * argument 0. A switch with a value takes the next argument along, so that one is not read as a
 * switch itself.
 */
#include "commandlineoptions.h"

CommandLineOptions CommandLineOptions::parse(const QStringList& arguments)
{
    CommandLineOptions options;
    if (!arguments.isEmpty())
        options.m_programPath = arguments.first();
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& arg = arguments.at(i);
        if (arg == QLatin1String("-p") && i + 1 < arguments.size()) {
            bool ok = false;
            const int port = arguments.at(i + 1).toInt(&ok);
            if (ok && port > 0 && port < 65536)
                options.m_extraPort = port;
            // The value is skipped even when it is no valid port: after "-p 70000" the extra port
            // stays 0 and reading goes on behind the number.
            ++i;
        } else if (arg == QLatin1String("-a")) {
            options.m_startFlag = true;
        } else if (arg == QLatin1String("-D")) {
            options.m_trace = true;
        } else if (arg == QLatin1String("-user") && i + 1 < arguments.size()) {
            options.m_loginUser = arguments.at(++i);
        } else if (arg == QLatin1String("-server") && i + 1 < arguments.size()) {
            options.m_loginServer = arguments.at(++i);
        }
        // "-l" is accepted and has no effect.
    }
    // Anywhere on the line, even where it stands as the value of another switch.
    options.m_quietListenErrors
        = arguments.contains(QLatin1String("-squish")) || arguments.contains(QLatin1String("-nwt2backup"));
    return options;
}
