#include "mainform.h"

#include "chart/error.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>

#include <clocale>
#include <exception>

namespace {

// Handlers catch their own failures; this only keeps one that slipped through from ending
// the program.
class TApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            const QString title = QString::fromStdString(chart::ApplicationTitle(
                QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString()));
            QMessageBox::critical(nullptr, title, QString::fromStdString(chart::DisplayMessage(e.what())));
            return false;
        }
    }
};

} // namespace

int main(int argc, char* argv[])
{
    TApplication app(argc, argv);
    std::setlocale(LC_TIME, "");
    // Qt has removed its own options; the program's path is not an argument.
    TMainForm form(QApplication::arguments().mid(1));
    form.show();
    return app.exec();
}
