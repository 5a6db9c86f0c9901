#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Quillet"));
    window.setCentralWidget(new QLabel(QStringLiteral("Quillet"), &window));
    window.show();
    return QApplication::exec();
}
