/*
 * Launches the render executable named by TARROWBY_RENDER as a child process, waits for it to
 * finish, and collects its exit code and its standard output and error streams into a Result.
 */
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <string>

struct Result {
    // Stays -1 when the child crashes, so a crash is not mistaken for an ordinary exit code.
    int ExitCode = -1;
    std::string Out;
    std::string Err;
};

// Runs the program with no display and no platform chosen, in the C locale.
inline Result RunRender(const QStringList& arguments, const QString& workingDirectory = {})
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    QProcess process;
    process.setProcessEnvironment(environment);
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    process.start(QStringLiteral(TARROWBY_RENDER), arguments);
    // A timeout of -1 means no time limit, so a hung renderer blocks the caller.
    process.waitForFinished(-1);
    Result result;
    if (process.exitStatus() == QProcess::NormalExit)
        result.ExitCode = process.exitCode();
    // Both streams are read only after the process ends.
    result.Out = process.readAllStandardOutput().toStdString();
    result.Err = process.readAllStandardError().toStdString();
    return result;
}
