#pragma once

#include "chart/metrics.h"

#include <QPageSize>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>

enum class OutputFormat { Png, Svg, Pdf };

// What one run of tarrowby-render does, as the command line asks it.
struct RenderOptions {
    bool Check = false;
    QString Input;
    QString Output;
    OutputFormat Format = OutputFormat::Png;
    int Width = 1000;
    int Zoom = chart::StartZoom;
    // The current month for the late test as "yyyymm"; none means the clock's.
    std::optional<std::string> AsOf;
    QPageSize::PageSizeId PageSize = QPageSize::A4;
    bool Landscape = false;
};

struct ParsedArguments {
    enum class Action { Run, Help, Version, UsageError };
    Action What = Action::Run;
    RenderOptions Options;
    QString Problem; // for a usage error
};

// arguments as QCoreApplication::arguments() gives them, the program first.
ParsedArguments ParseArguments(const QStringList& arguments);

QString UsageText();
QString HelpText();
