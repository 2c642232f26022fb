// zorve: the desktop program.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLabel placeholder(QStringLiteral("ZORVE"));
    placeholder.show();
    return app.exec();
}
