// The least a Qt window costs to show: a plain window the size of the main window (538 x 657)
// painting one label, and nothing else. bench/program_start.sh starts it in turn with the
// program and times both from process start to their first painted window.
#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("empty"));
    window.setFixedSize(538, 657);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("empty window"), &window), 0, Qt::AlignCenter);
    window.show();
    return application.exec();
}
