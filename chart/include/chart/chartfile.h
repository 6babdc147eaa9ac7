#pragma once

#include <string>

namespace chart {

// Reads a chart file whole, as bytes, with every line break made CR LF: the text the XML
// view holds after loading it. Fails with "The file specified does not exist: PATH" (also for
// a folder), "Cannot open file "FULLPATH". REASON", or "Text exceeds memo capacity".
std::string LoadChartFile(const std::string& path);

// "Cannot open file "FULLPATH". REASON" / "Cannot create file ...": REASON is the system's
// description of errnum without trailing blanks, line breaks or full stops.
std::string FileErrorMessage(const char* what, const std::string& path, int errnum);

} // namespace chart
