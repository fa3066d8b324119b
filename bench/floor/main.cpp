// One empty window of the board's client size and nothing else: what any
// Qt Widgets program pays to start, hold memory and idle.
#include <QApplication>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("ZOVA floor"));
    window.setFixedSize(497, 449);
    window.show();
    return app.exec();
}
