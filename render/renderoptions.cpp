/*
 * Turns the program's argument list into a ParsedArguments: an action to take, the RenderOptions
 * for a run, or the message for a usage error. ParseArguments walks the arguments once, separating
 * options from positional file names and checking each option's value as it is read. The first
 * problem ends the walk through Usage(). After the walk, the number of positional arguments is
 * checked against the mode, and when drawing, the output's extension picks the format. UsageText
 * and HelpText give the text printed for errors and for --help.
 */
#include "renderoptions.h"

#include <QFileInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int MaxWidth = 32767;

// Decimal digits only: no sign, blank or hexadecimal, unlike chart file integers.
std::optional<int> Digits(const QString& text, int min, int max)
{
    // More than nine digits are refused before toInt, so the value always fits in an int. For
    // example, "007" gives 7, while "+7", " 7" and "0x7" fail the digit test.
    if (text.isEmpty() || text.size() > 9 || !std::all_of(text.begin(), text.end(), [](QChar c) {
            return c >= u'0' && c <= u'9';
        }))
        return std::nullopt;
    const int value = text.toInt();
    // Both min and max are accepted values.
    if (value < min || value > max)
        return std::nullopt;
    return value;
}

std::optional<OutputFormat> FormatOf(const QString& path)
{
    // Uses the suffix after the last dot, lowercased, so "out.PNG" is drawn as PNG. A name with no
    // dot, or one like "out.png.bak", gives no format.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"png")
        return OutputFormat::Png;
    if (suffix == u"svg")
        return OutputFormat::Svg;
    if (suffix == u"pdf")
        return OutputFormat::Pdf;
    return std::nullopt;
}

// The result carries only the problem; its Options are left at their defaults.
ParsedArguments Usage(const QString& problem)
{
    ParsedArguments parsed;
    parsed.What = ParsedArguments::Action::UsageError;
    parsed.Problem = problem;
    return parsed;
}

} // namespace

ParsedArguments ParseArguments(const QStringList& arguments)
{
    ParsedArguments parsed;
    RenderOptions& options = parsed.Options;
    QStringList positional;
    bool optionsEnded = false;

    // Starts at 1 to skip the program name.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // After "--", any argument not starting with '-', and a lone "-", are kept as file names.
        if (optionsEnded || !argument.startsWith(u'-') || argument == u"-") {
            positional << argument;
            continue;
        }
        if (argument == u"--") {
            optionsEnded = true;
            continue;
        }

        QString name = argument;
        std::optional<QString> inlineValue;
        // Only long options are split, at the first '='. "--width=800" gives the name --width and
        // the value 800, while "-w=8" stays whole and ends as an unknown option.
        if (const qsizetype eq = argument.indexOf(u'='); argument.startsWith(u"--") && eq > 0) {
            name = argument.left(eq);
            inlineValue = argument.mid(eq + 1);
        }
        // Returns the inline value if there is one; otherwise it consumes the next argument
        // whatever it looks like. So "--width --check" reads "--check" as the width, which then
        // fails the digit test.
        const auto value = [&]() -> std::optional<QString> {
            if (inlineValue)
                return inlineValue;
            if (i + 1 < arguments.size())
                return arguments[++i];
            return std::nullopt;
        };
        // Flags refuse an inline value, so "--check=yes" is a usage error rather than a quiet
        // true.
        const auto flag = [&](bool& field) {
            if (inlineValue)
                return false;
            field = true;
            return true;
        };

        // Help and version end the walk at once, so later arguments are never checked. With an
        // inline value, "--help=x" falls through to the unknown-option case below.
        if (name == u"--help" && !inlineValue) {
            parsed.What = ParsedArguments::Action::Help;
            return parsed;
        }
        if (name == u"--version" && !inlineValue) {
            parsed.What = ParsedArguments::Action::Version;
            return parsed;
        }
        if (name == u"--check") {
            if (!flag(options.Check))
                return Usage(u"option '--check' takes no value"_s);
        } else if (name == u"--landscape") {
            if (!flag(options.Landscape))
                return Usage(u"option '--landscape' takes no value"_s);
        } else if (name == u"--width" || name == u"--zoom" || name == u"--as-of" || name == u"--page-size") {
            const std::optional<QString> text = value();
            if (!text)
                return Usage(u"option '%1' needs a value"_s.arg(name));
            if (name == u"--width") {
                const auto width = Digits(*text, 1, MaxWidth);
                if (!width)
                    return Usage(u"--width takes a whole number of pixels from 1 to %1, not '%2'"_s.arg(MaxWidth).arg(*text));
                options.Width = *width;
            } else if (name == u"--zoom") {
                const auto zoom = Digits(*text, chart::MinZoom, chart::MaxZoom);
                if (!zoom)
                    return Usage(u"--zoom takes a font size in points from %1 to %2, not '%3'"_s.arg(chart::MinZoom)
                                     .arg(chart::MaxZoom)
                                     .arg(*text));
                options.Zoom = *zoom;
            } else if (name == u"--as-of") {
                // Needs six digits whose last two lie from 1 to 12: "202405" passes, while
                // "202413", "202400" and "2024-5" fail. The year part gets no further check.
                if (text->size() != 6 || !Digits(*text, 0, 999999) || !Digits(text->mid(4), 1, 12))
                    return Usage(u"--as-of takes a month as YYYYMM, not '%1'"_s.arg(*text));
                options.AsOf = text->toStdString();
            } else {
                // Page sizes match without regard to case, so "a4" and "LETTER" are accepted.
                if (text->compare(u"A4", Qt::CaseInsensitive) == 0)
                    options.PageSize = QPageSize::A4;
                else if (text->compare(u"Letter", Qt::CaseInsensitive) == 0)
                    options.PageSize = QPageSize::Letter;
                else
                    return Usage(u"--page-size takes A4 or Letter, not '%1'"_s.arg(*text));
            }
        } else {
            // The message quotes the whole argument, inline value included.
            return Usage(u"unknown option '%1'"_s.arg(argument));
        }
    }

    // A check run takes exactly one chart file. Format is not set on this path and keeps its
    // default.
    if (options.Check) {
        if (positional.size() != 1)
            return Usage(positional.isEmpty() ? u"no chart file given"_s : u"--check takes one chart file and no output"_s);
        options.Input = positional[0];
        return parsed;
    }
    if (positional.size() != 2)
        return Usage(positional.size() < 2 ? u"a chart file and an output file are needed"_s
                                           : u"too many arguments: a chart file and an output file are needed"_s);
    options.Input = positional[0];
    options.Output = positional[1];
    // The format comes only from the output's name; the file itself is not looked at.
    const auto format = FormatOf(options.Output);
    if (!format)
        return Usage(u"cannot tell the format of '%1': name it .png, .svg or .pdf"_s.arg(options.Output));
    options.Format = *format;
    return parsed;
}

QString UsageText()
{
    return u"usage: tarrowby-render [options] INPUT OUTPUT\n"
           u"       tarrowby-render --check [options] INPUT\n"_s;
}

QString HelpText()
{
    return UsageText() + uR"(
Draws the progress chart of the chart file INPUT into OUTPUT, by its extension:
  .png   an image of the chart as the window shows it, at 96 dpi
  .svg   the same chart as vectors
  .pdf   the chart printed at 600 dpi, down as many pages as it needs

Options:
  --check            read and check the whole chart without drawing it
  --width PX         chart width in pixels for .png, .svg and --check (default 1000)
  --zoom PT          chart font size in points, 4 to 14 (default 8)
  --as-of YYYYMM     the current month for the late test (default: today)
  --page-size SIZE   A4 or Letter, for .pdf (default A4)
  --landscape        landscape pages, for .pdf
  --help             show this help and exit
  --version          show the version and exit

Exit status: 0 done; 1 the chart file or the output failed, with the message on
standard error; 2 the command line is wrong.
)"_s;
}
