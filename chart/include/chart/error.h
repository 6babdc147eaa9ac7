#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace chart {

// Every failure the user sees: the message is exactly the text the error box shows
// before its full-stop rule is applied.
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
};

// A failed consistency check, reported as "message (Main, line N)".
Error AssertionFailure(std::string_view message, int line);

// "Could not convert variant of type (Null) into type (String)": an attribute that is absent.
Error MissingAttribute();

// The error box's text: a "." is appended when the message is not empty and its last
// byte sorts after ".".
std::string DisplayMessage(std::string_view message);

// The program's title in message boxes: the executable's file name without its folder, cut at
// its first ".", every character after the first in lower case ("MYCHART.EXE" gives "Mychart").
std::string ApplicationTitle(std::string_view executablePath);

} // namespace chart
