// tarrowby-render: draws a chart file to PNG, SVG or PDF, or checks it, without a window.
#include "renderer.h"
#include "renderoptions.h"

#include "chart/error.h"

#include <QGuiApplication>

#include <clocale>
#include <cstdio>
#include <exception>

namespace {

enum ExitCode { Success = 0, ChartFailed = 1, UsageError = 2 };

// Standard error carries exactly the chart's message for scripts to read, so Qt's own chatter
// (a missing XDG_RUNTIME_DIR under the offscreen platform, font notes) stays out of it.
void QuietMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

void Print(std::FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(QuietMessages);
    QGuiApplication app(argc, argv);
    std::setlocale(LC_TIME, "");

    const ParsedArguments parsed = ParseArguments(QCoreApplication::arguments());
    switch (parsed.What) {
    case ParsedArguments::Action::Help:
        Print(stdout, HelpText());
        return Success;
    case ParsedArguments::Action::Version:
        Print(stdout, QStringLiteral("tarrowby-render " TARROWBY_VERSION "\n"));
        return Success;
    case ParsedArguments::Action::UsageError:
        Print(stderr, QStringLiteral("tarrowby-render: ") + parsed.Problem + u'\n' + UsageText() +
                          QStringLiteral("Try 'tarrowby-render --help' for more.\n"));
        return UsageError;
    case ParsedArguments::Action::Run:
        break;
    }

    try {
        if (parsed.Options.Check)
            CheckChart(parsed.Options);
        else
            RenderChart(parsed.Options);
    } catch (const std::exception& e) {
        const std::string message = chart::DisplayMessage(e.what()) + "\n";
        std::fwrite(message.data(), 1, message.size(), stderr);
        return ChartFailed;
    }
    return Success;
}
