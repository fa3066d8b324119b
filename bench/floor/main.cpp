// One empty window of the board's client size and nothing else: what any
// Qt Widgets program pays to start, hold memory and idle.
//
// With --text the window also shows one line of text, so the toolkit's font
// set-up (fontconfig, FreeType) is paid as in any window that has words; this
// tells that share of a gap apart from the rest.
#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <cstring>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("ZOVA floor"));
    window.setFixedSize(497, 449);
    if (argc > 1 && std::strcmp(argv[1], "--text") == 0)
        (new QLabel(QStringLiteral("ZOVA"), &window))->move(10, 10);
    window.show();
    return app.exec();
}
