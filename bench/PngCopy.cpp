// The floor of tintbench-cli apply: a bare Qt program that reads a PNG and writes it again, with
// nothing done between.

#include <QCoreApplication>
#include <QImage>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    const QImage picture(QString::fromLocal8Bit(argv[1]));
    return !picture.isNull() && picture.save(QString::fromLocal8Bit(argv[2]), "png") ? 0 : 1;
}
