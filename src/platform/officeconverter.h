#pragma once
// Office documents made into PDF by the office suite installed on the workstation (LibreOffice
// without a window). Any thread; one conversion at a time per process, since the office suite
// locks the profile it works with.
#include <QString>
#include <functional>

namespace Nwt::OfficeConverter {

// The office suite's program, empty when none is installed.
QString program();

// Converts document into a PDF beside it (same folder, same base name, suffix "pdf") and
// returns the PDF's path. profileFolder holds the suite's settings for these conversions, so
// that a suite the user has open is neither used nor disturbed. Empty, with the reason in
// error, when no PDF was made; stop() (checked five times a second) gives up the wait and
// ends the conversion.
QString toPdf(const QString& document, const QString& profileFolder, const std::function<bool()>& stop,
    QString* error = nullptr);

} // namespace Nwt::OfficeConverter
