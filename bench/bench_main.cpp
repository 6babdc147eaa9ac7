#include <benchmark/benchmark.h>

#ifdef TARROWBY_BENCH_PAINT
#include <QGuiApplication>
#endif

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
#ifdef TARROWBY_BENCH_PAINT
    // Fonts need the application object; no display is needed or wanted.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
#endif
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
